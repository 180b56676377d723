/*
 * Asks CUPS whether a queue accepts jobs and whether the last request went through. Both answers
 * rest on the last status CUPS keeps, so another CUPS request between a job and QueueTookLastJob
 * would replace the job's result.
 */
#include "shell/print/print_service_job.h"

#include <cups/cups.h>

namespace {

bool LastRequestSucceeded() {
    // Success is a range of status codes, not only plain OK.
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

bool QueueAcceptsJobs(const std::string& printer) {
    // "office/draft" gives "office"; without a slash, find returns npos and substr keeps the whole
    // name.
    const std::string queue = printer.substr(0, printer.find('/'));
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", queue.c_str()) != HTTP_URI_STATUS_OK) {
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    bool accepting = false;
    if (response != nullptr && LastRequestSucceeded()) {
        ipp_attribute_t* attribute =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting = attribute != nullptr && ippGetBoolean(attribute, 0) != 0;
    }
    // cupsDoRequest has already freed the request, so only the response is left to free; ippDelete
    // accepts a null one.
    ippDelete(response);
    return accepting;
}

bool QueueTookLastJob() {
    return LastRequestSucceeded();
}
