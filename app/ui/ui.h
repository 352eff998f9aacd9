// Everything a form written over the control model needs.
#ifndef OLVAREN_APP_UI_UI_H
#define OLVAREN_APP_UI_UI_H

#include "app/ui/buttons.h"
#include "app/ui/control.h"
#include "app/ui/file_lists.h"
#include "app/ui/form.h"
#include "app/ui/list_box.h"
#include "app/ui/program.h"
#include "app/ui/text_controls.h"

#endif
