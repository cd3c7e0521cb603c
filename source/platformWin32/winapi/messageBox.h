#pragma once
// Stand-in for the Windows message box. With no display, with PLX_HEADLESS=1
// set, or with windows drawn off screen, a box never blocks: it writes its text to standard error and takes its
// answer from the dialog answer queue, or the answer of its default (first)
// button when the queue is empty. Answers queued while a display is present are
// used as well, so that tests drive dialogs the same way everywhere.
#include "platform/types.h"

namespace winapi
{
enum MessageBoxButtons
{
   MbOk,
   MbOkCancel,
   MbRetryCancel,
   MbYesNo,
   MbYesNoCancel,
};

enum MessageBoxIcon
{
   MbIconNone,
   MbIconExclamation,
   MbIconInformation,
   MbIconQuestion,
   MbIconStop,
};

enum MessageBoxResult
{
   IdOk = 1,
   IdCancel = 2,
   IdRetry = 4,
   IdYes = 6,
   IdNo = 7,
};

/// True when no box can be shown to a user.
bool isHeadless();
S32 messageBox(const char* title, const char* text, MessageBoxButtons buttons, MessageBoxIcon icon = MbIconNone);

/// The queue of answers for dialogs no user answers: a message box takes the
/// name of a button ("ok", "cancel", "retry", "yes", "no"), a menu the
/// position of the chosen item, a file dialog the chosen path; "" cancels.
void queueDialogAnswer(const char* answer);
/// Takes the next queued answer when one is there or no user can answer;
/// false when a user is to be asked. `*answered` is false when the queue was empty.
bool takeDialogAnswer(char* out, U32 size, bool* answered);
void clearDialogAnswers();
} // namespace winapi
