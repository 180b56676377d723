// What the print service says of the jobs sent to it, for a printer device context that hands
// its documents to Qt: whether a queue takes jobs at all before a document is begun, and
// whether the service took the job Qt sent it at the document's end. It sends nothing itself
// and knows nothing of Qt.
#pragma once

#include <string>

// Whether the service's queue `printer` (a name, an instance after a '/' allowed) accepts
// jobs now: a queue that rejects them, or a service that does not answer, is false. A
// successful answer also clears the service's last error, so that QueueTookLastJob below
// speaks of what follows.
bool QueueAcceptsJobs(const std::string& printer);
// Whether the last request this thread made of the service succeeded: called after Qt has
// sent a document, it says whether the job was created, its data sent and the job closed.
bool QueueTookLastJob();
