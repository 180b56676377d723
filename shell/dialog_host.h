// The dialog host: windows built from templates, controls named by ID, response tables,
// modal dialogs, message boxes and the common dialogs, with all their state kept here. This
// header gathers its modules; code includes the ones it uses.
#pragma once

#include "shell/application.h"
#include "shell/collation.h"
#include "shell/common_dialogs.h"
#include "shell/controls.h"
#include "shell/dialog.h"
#include "shell/dialog_backend.h"
#include "shell/dialog_units.h"
#include "shell/message_box.h"
#include "shell/misuse.h"
#include "shell/platform_constants.h"
#include "shell/resource_module.h"
#include "shell/response_table.h"
#include "shell/text_bytes.h"
#include "shell/window.h"
