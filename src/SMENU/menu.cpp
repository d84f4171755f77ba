#include "SMENU/menu.h"

namespace mcexam {

// Until the menu is built, a run takes the driver's defaults.
void RunMenu(Run&) {}

}  // namespace mcexam
