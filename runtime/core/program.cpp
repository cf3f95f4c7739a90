// The running program: its identity, its form instances and loaded forms,
// and the run from the startup form to the last unload; an error that
// escapes them ends the program through the one message.
#include "rt/program.h"

#include <cstdlib>

#include "rt/error.h"
#include "rt/platform.h"

namespace rt {
namespace {

Program* current = nullptr;

}  // namespace

Program::Program(AppInfo info) : info_(std::move(info)) {
  if (current) throw Error(ErrorKind::InvalidArgument);
  current = this;
}

Program::~Program() {
  while (!loaded_.empty()) loaded_.front()->Unload();
  instances_.reset();
  current = nullptr;
}

Program& Program::Current() {
  if (!current) std::abort();
  return *current;
}

int Program::Open() { return platform::Open(); }

Form& Program::InstanceOf(const void* key, std::unique_ptr<Form> (*make)()) {
  for (const Instance* i = instances_.get(); i; i = i->older.get())
    if (i->key == key) return *i->form;
  // Made before it is listed: a form whose constructor raises is not kept.
  std::unique_ptr<Form> form = make();
  instances_.reset(new Instance{key, std::move(instances_), std::move(form)});
  return *instances_->form;
}

void Program::Run() {
  try {
    info_.startupForm().Show();
    while (Form::AnyLoaded()) platform::WaitForEvents();
  } catch (...) {
    EndOnEscapedError();  // the startup form's design or Load, or what a platform let through
  }
  platform::EndProgram(0);  // the last form is gone: the program ends as End() ends it
}

int Run(AppInfo info) {
  Program program(std::move(info));
  if (const int status = program.Open()) return status;
  program.Run();
}

const Text& AppTitle() { return Program::Current().Info().title; }

}  // namespace rt
