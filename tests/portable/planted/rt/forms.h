// A portable header with a platform type planted in it: the portability
// check must refuse it.
#pragma once

namespace rt {
struct FormPeer;
void* NativeHandle(FormPeer& peer);  // stands for an HWND
}  // namespace rt
