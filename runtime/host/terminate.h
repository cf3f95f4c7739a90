// How the host program ends when it cannot go on (terminate.cpp).
#pragma once

namespace rt::host {

// The exit status of a program ended by an exception nobody caught.
constexpr int kTerminatedStatus = 3;

// From here on, an uncaught exception ends the program with one line,
// "Pellorn: cannot go on: <reason>.", and kTerminatedStatus.
void ReportTermination();

}  // namespace rt::host
