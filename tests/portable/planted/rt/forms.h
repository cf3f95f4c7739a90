// A portable header with a platform type planted in it: the portability
// check must refuse it.
#pragma once

namespace rt {
struct FormPeer;
HWND NativeHandle(FormPeer& peer);
}  // namespace rt
