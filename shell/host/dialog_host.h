// The dialog host: windows built from templates, controls named by ID, response tables,
// modal dialogs, message boxes and the common dialogs, with all their state kept here. This
// header gathers its modules; code includes the ones it uses.
#pragma once

#include "shell/base/collation.h"
#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"
#include "shell/host/application.h"
#include "shell/host/common_dialogs.h"
#include "shell/host/controls.h"
#include "shell/host/dialog.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/dialog_units.h"
#include "shell/host/message_box.h"
#include "shell/host/message_box_dialog.h"
#include "shell/host/platform_constants.h"
#include "shell/host/program_facts.h"
#include "shell/host/resource_module.h"
#include "shell/host/response_table.h"
#include "shell/host/window.h"
