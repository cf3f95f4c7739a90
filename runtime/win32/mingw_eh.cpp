// Three pieces of the C++ exception runtime, replaced for this program's one
// thread. With mingw-w64 and a static libstdc++ the library's own bring
// more than the program uses: the caught-exception stack is kept per thread
// through emulated thread-local storage, the emergency pool for exceptions
// thrown when memory runs out is guarded by a lock of Windows semaphores,
// and functions whose only exception code is a clean-up are given the C
// personality routine, a second copy of the call-site table's reader. Built
// for mingw-w64 only; the library's allocation, throw, catch and
// personality routine are used as they are.
#include <cxxabi.h>
#include <unwind.h>

#include <bits/gthr.h>  // after a standard header, whose settings declare it as the library sees it

// The Itanium C++ ABI's per-thread record (2.2.2): the stack of exceptions
// being handled, and how many have been thrown and not yet caught. The
// program runs its code on one thread, the window system's, so one record
// serves it; nothing throws on another thread.
struct __cxxabiv1::__cxa_eh_globals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};

namespace {
__cxxabiv1::__cxa_eh_globals globals{};
}  // namespace

extern "C" {

__cxxabiv1::__cxa_eh_globals* __cxa_get_globals() noexcept { return &globals; }
__cxxabiv1::__cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &globals; }

// The library's out-of-line, non-recursive mutex (bits/gthr-default.h),
// which the emergency pool takes: with one thread nothing contends for it,
// so taking and leaving it always succeed. The program starts no thread
// (the executable check refuses the imports that would). Of its own code,
// the threads Windows adds to the process run only the C runtime's TLS
// callbacks, which neither throw nor take this lock; a window procedure
// always runs on the thread that made the window.
void __gthr_win32_mutex_init_function(__gthread_mutex_t* mutex) { *mutex = {-1, nullptr}; }
void __gthr_win32_mutex_destroy(__gthread_mutex_t*) {}
int __gthr_win32_mutex_lock(__gthread_mutex_t*) { return 0; }
int __gthr_win32_mutex_unlock(__gthread_mutex_t*) { return 0; }

_Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions, _Unwind_Exception_Class exceptionClass,
                                         _Unwind_Exception* exception, _Unwind_Context* context);

// A frame whose exception code is only a clean-up (destructors to run on the
// way out) has no handler and no list of exceptions it may throw, so the C++
// routine treats it as the C routine does: nothing found in the search
// phase, the clean-up's landing pad installed in the unwinding phase. Both
// read the same call-site table, which GCC writes the same way for both.
// One difference: a call the table does not list, which GCC lists unless
// it proved the call cannot throw, makes the C++ routine terminate where
// the C one unwinds on; that takes a broken program, and it then ends
// through the program's one message (terminate.cpp).
_Unwind_Reason_Code __gcc_personality_v0(int version, _Unwind_Action actions, _Unwind_Exception_Class exceptionClass,
                                         _Unwind_Exception* exception, _Unwind_Context* context) {
  return __gxx_personality_v0(version, actions, exceptionClass, exception, context);
}

}  // extern "C"
