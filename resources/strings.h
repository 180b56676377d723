// The IDs of the program's string table, shared by the table (strings.cpp) and the code that
// shows the strings: every message box's text and caption is written once, there. The code
// reads a string with FindString(id), which stops the program, naming the ID, when the table
// lacks it; LoadString copies one into a buffer as the save dialog's filter list needs.
//
// A string's ID is <What>String. A text with %d is a format for snprintf; one with %s is
// filled by FillString.
#pragma once

// The Save As filter list, description and pattern pairs each ended by its last character.
constexpr unsigned SaveAsFilterString = 120;

// The data files: what their readers refuse and their writers report.
constexpr unsigned TaskFileCantOpenString = 200;
constexpr unsigned TaskFileCouldntWriteString = 201;
constexpr unsigned TaskFileDidntCloseString = 202;
constexpr unsigned TooManyTasksString = 203;  // %d: the most tasks a file may hold
constexpr unsigned NoRoomForTasksString = 204;
constexpr unsigned CannotReadString = 205;
constexpr unsigned NotATaskFileString = 206;
constexpr unsigned StampFileCantOpenString = 210;
constexpr unsigned StampFileCouldntWriteString = 211;
constexpr unsigned StampFileDidntCloseString = 212;
constexpr unsigned LogCantOpenString = 220;
constexpr unsigned LogCouldntWriteString = 221;
constexpr unsigned LogDidntCloseString = 222;

// The main dialog and its commands.
constexpr unsigned ReallyThatLongString = 300;
constexpr unsigned ReallyCaptionString = 301;
constexpr unsigned ChangeSystemTimeString = 302;
constexpr unsigned TimeEditCaptionString = 303;
constexpr unsigned RemoveCaptionString = 304;
constexpr unsigned NotEmptyString = 305;
constexpr unsigned IsCurrentString = 306;
constexpr unsigned ReallyRemoveString = 307;
constexpr unsigned PairApartString = 308;
constexpr unsigned NothingWrittenString = 309;
// The windowless runs; each %s is filled by FillString.
constexpr unsigned ClockBehindStampString = 310;  // the clock's moment, the stamp's
constexpr unsigned LongRunString = 311;           // the task, its time, the stamp's moment
constexpr unsigned ReportWithoutCreditString = 312;
constexpr unsigned NoTaskNamedString = 313;     // the name given
constexpr unsigned NamesManyTasksString = 314;  // the name given, how many, their names

// Task editing.
constexpr unsigned TaskEditCaptionString = 400;
constexpr unsigned BufferFullString = 401;
constexpr unsigned WorkTypeResetString = 402;  // %d: the work type it was reset to
constexpr unsigned WorkTypeResetCaptionString = 403;
constexpr unsigned LineTooLongString = 404;  // %d: the line, %d: its byte limit

// The report, its Save As and its printout.
constexpr unsigned ReportCaptionString = 500;
constexpr unsigned NoFilterString = 501;
constexpr unsigned OverwriteQuestionString = 502;
constexpr unsigned OverwriteCaptionString = 503;
constexpr unsigned OutputCantOpenString = 504;
constexpr unsigned OutputCouldntWriteString = 505;
constexpr unsigned OutputDidntCloseString = 506;
constexpr unsigned OutputCantReplaceString = 507;
constexpr unsigned EraseQuestionString = 508;
constexpr unsigned EraseCaptionString = 509;
constexpr unsigned ZeroQuestionString = 510;
constexpr unsigned ZeroCaptionString = 511;
constexpr unsigned PrintoutCaptionString = 520;
constexpr unsigned NoTextMetricsString = 521;
constexpr unsigned NarrowModeEngagedString = 522;
constexpr unsigned CantStartDocumentString = 523;
constexpr unsigned CantStartPageString = 524;
constexpr unsigned CantEndPageString = 525;
constexpr unsigned CantEndDocumentString = 526;
constexpr unsigned PrintLogQuestionString = 527;
constexpr unsigned EraseLogQuestionString = 528;
constexpr unsigned CantEraseLogString = 529;
constexpr unsigned CantCloseErasedLogString = 530;
constexpr unsigned LogHasSecondNameString = 531;

// The run's folder and its lock.
constexpr unsigned AlreadyRunningString = 700;
constexpr unsigned RunningForOtherUserString = 701;
constexpr unsigned LockInTheWayString = 702;
constexpr unsigned NoDataFolderString = 703;
