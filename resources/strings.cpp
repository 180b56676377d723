#include "resources/strings.h"

#include "resources/module.h"

namespace {

// The texts are the program's own, byte for byte; \r breaks a box's text into lines.
constexpr TStringResource Strings[] = {
    {SaveAsFilterString, "Text File(*.TXT)|*.txt|All Files(*.*)|*.*|"},

    {TaskFileCantOpenString, "Error: Can't open HOURVANE.TSK for output"},
    {TaskFileCouldntWriteString, "Error: Couldn't write to HOURVANE.TSK correctly"},
    {TaskFileDidntCloseString, "Error: HOURVANE.TSK didn't close correctly"},
    {TooManyTasksString, "Error: HOURVANE.TSK holds more than %d tasks"},
    {NoRoomForTasksString, "Error: Not enough memory for the tasks of HOURVANE.TSK"},
    {CannotReadString, "Error: Can't read HOURVANE.TSK"},
    {NotATaskFileString, "Error: HOURVANE.TSK is not a task file"},
    {StampFileCantOpenString, "Error: Can't open HOURVANE.PRV for output"},
    {StampFileCouldntWriteString, "Error: Couldn't write to HOURVANE.PRV correctly"},
    {StampFileDidntCloseString, "Error: HOURVANE.PRV didn't close correctly"},
    {LogCantOpenString, "Error:  Can't open HOURVANE.LOG for output"},
    {LogCouldntWriteString, "Error: Couldn't write to HOURVANE.LOG correctly"},
    {LogDidntCloseString, "Error: HOURVANE.LOG didn't close correctly"},

    {ReallyThatLongString, "?  Did you REALLY work that long?"},
    {ReallyCaptionString, "Hourvane"},
    {ChangeSystemTimeString, "Do you want to change the system time?"},
    {TimeEditCaptionString, "Hourvane Time/Date Edit"},
    {RemoveCaptionString, "Hourvane Edit Remove"},
    {NotEmptyString, "This task is not empty.  Removal not allowed.  Do Report first."},
    {IsCurrentString, "This is the current task.  Removal not allowed."},
    {ReallyRemoveString, "Do you REALLY want to remove:"},
    {PairApartString,
     "Error: HOURVANE.PRV and HOURVANE.TSK both lead into other folders;\r"
     "neither is saved, as a crash could leave one old beside the other new."},
    {NothingWrittenString, " Nothing was written."},
    {ClockBehindStampString,
     "The clock (%s) is behind the last stamp (%s): a start with the window must settle the "
     "clock first."},
    {LongRunString,
     "%s has run %s since %s, more than eight hours: a start with the window must confirm "
     "them."},
    {ReportWithoutCreditString, " The report counts no minutes of this start."},
    {NoTaskNamedString, "No task is named %s; hourvane --list shows the names."},
    {NamesManyTasksString,
     "%s names %s tasks: %s; give the whole name as hourvane --list shows it."},

    {TaskEditCaptionString, "Hourvane Task Edit"},
    {BufferFullString, "Task Buffer Full.  Exit and try again."},
    {WorkTypeResetString, "Work type reset to %d"},
    {WorkTypeResetCaptionString, "Work type bound reset"},
    {LineTooLongString, "Line %d of this name is too long: shorten it to %d bytes."},

    {ReportCaptionString, "Hourvane Report"},
    {NoFilterString, "Can't read filter string from resource!"},
    {OverwriteQuestionString, "Do you want to overwrite the output file?"},
    {OverwriteCaptionString, "File Exists"},
    {OutputCantOpenString, "Error opening output file"},
    {OutputCouldntWriteString, "Error writing to output file"},
    {OutputDidntCloseString, "Error closing output file."},
    {OutputCantReplaceString, "Error replacing output file"},
    {EraseQuestionString, "Erase ALL TASKS?"},
    {EraseCaptionString, "Hourvane Clear All"},
    {ZeroQuestionString, "Zero all times?"},
    {ZeroCaptionString, "Hourvane Zero Times"},
    {PrintoutCaptionString, "Hourvane Printout"},
    {NoTextMetricsString, "Couldn't read text metrics for this printer"},
    {NarrowModeEngagedString, "Printer not wide enough - narrow mode engaged."},
    {CantStartDocumentString, "Error starting printed document"},
    {CantStartPageString, "Error starting page in printed document"},
    {CantEndPageString, "Error ending page in printed document"},
    {CantEndDocumentString, "Error ending printed document"},
    {PrintLogQuestionString, "Do you want to print the log file?"},
    {EraseLogQuestionString, "Do you want to erase the log file?"},
    {CantEraseLogString, "Error erasing log file."},
    {CantCloseErasedLogString, "Error closing erased log file."},
    {LogHasSecondNameString,
     "HOURVANE.LOG has a second name in a folder others may write.\rIt is not printed."},

    {AlreadyRunningString,
     "Hourvane is already running in this directory.\rFinish that copy first."},
    {RunningForOtherUserString,
     "Hourvane is already running in this directory for another user.\r"
     "Try again when that copy has finished."},
    {LockInTheWayString,
     "Hourvane can't lock this directory.\r"
     "Its .hourvane-lock is another user's, or no file: remove it, or ask its owner to."},
    {NoDataFolderString, "Hourvane can't use its data folder.\r"},
};

}  // namespace

std::span<const TStringResource> ProgramStrings() {
    return Strings;
}
