// The startup form: the runtime loads and shows the notice window.
#include "app/orvel.h"

namespace rt {

Form& StartupForm() { return Instance<Orvel>(); }

}  // namespace rt
