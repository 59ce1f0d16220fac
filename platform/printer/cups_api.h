#pragma once
// The part of the CUPS client library's interface (libcups.so.2) that the printer uses: the
// functions, for their types only, the structures it reads and the constants it compares with.
// Nothing here is linked: the library is opened when a copy first goes to a CUPS destination
// and each entry point is looked up by its name (cups_library.h). The layouts and values are
// those of the library's stable interface; tests/cups_api_test.cpp holds them
// against the library's own headers wherever those are installed.

#include <cstddef>

namespace platform::cups_api {

// Handled by pointer only.
struct http_t;
struct ipp_t;
struct cups_dinfo_t;
struct http_addrlist_t;  // passed as null: the library looks the host up itself

struct cups_option_t {
  char* name;
  char* value;
};

struct cups_dest_t {
  char* name;
  char* instance;  // null for the destination itself
  int is_default;
  int num_options;
  cups_option_t* options;
};

// The statuses the printer tells apart; the library returns others too.
enum ipp_status_t : int {
  IPP_STATUS_OK = 0x0000,
  IPP_STATUS_OK_EVENTS_COMPLETE = 0x0007,  // the last of the successful statuses
  IPP_STATUS_ERROR_BAD_REQUEST = 0x0400,
  IPP_STATUS_ERROR_FORBIDDEN = 0x0401,
  IPP_STATUS_ERROR_NOT_AUTHENTICATED = 0x0402,
  IPP_STATUS_ERROR_NOT_AUTHORIZED = 0x0403,
  IPP_STATUS_ERROR_NOT_FOUND = 0x0406,
  IPP_STATUS_ERROR_INTERNAL = 0x0500,
  IPP_STATUS_ERROR_SERVICE_UNAVAILABLE = 0x0502,
  IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS = 0x0506,
  IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED = 0x1000,
};

enum http_status_t : int {
  HTTP_STATUS_ERROR = -1,
  HTTP_STATUS_CONTINUE = 100,
};

// How a connection is encrypted; the printer only passes the library's own setting on.
enum http_encryption_t : int {
  HTTP_ENCRYPTION_IF_REQUESTED = 0,
  HTTP_ENCRYPTION_NEVER = 1,
  HTTP_ENCRYPTION_REQUIRED = 2,
  HTTP_ENCRYPTION_ALWAYS = 3,
};

using cups_password_cb2_t = const char* (*)(const char* prompt, http_t* http, const char* method,
                                            const char* resource, void* user_data);
using http_timeout_cb_t = int (*)(http_t* http, void* user_data);

// Declared, never defined: decltype(&cupsGetNamedDest) is the type of the entry point.
void cupsSetPasswordCB2(cups_password_cb2_t cb, void* user_data);
cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance);
void cupsFreeDests(int num_dests, cups_dest_t* dests);
http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family,
                     http_encryption_t encryption, int blocking, int msec, int* cancel);
const char* cupsServer();
void cupsSetServer(const char* server);
int ippPort();
http_encryption_t cupsEncryption();
void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data);
void httpClose(http_t* http);
int httpError(http_t* http);
int httpGetFd(http_t* http);
cups_dinfo_t* cupsCopyDestInfo(http_t* http, cups_dest_t* dest);
void cupsFreeDestInfo(cups_dinfo_t* dinfo);
ipp_status_t cupsCreateDestJob(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int* job_id,
                               const char* title, int num_options, cups_option_t* options);
http_status_t cupsStartDestDocument(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int job_id,
                                    const char* docname, const char* format, int num_options,
                                    cups_option_t* options, int last_document);
http_status_t cupsWriteRequestData(http_t* http, const char* buffer, std::size_t length);
ipp_status_t cupsFinishDestDocument(http_t* http, cups_dest_t* dest, cups_dinfo_t* info);
ipp_status_t cupsCancelDestJob(http_t* http, cups_dest_t* dest, int job_id);
ipp_status_t cupsLastError();
const char* cupsLastErrorString();
http_status_t cupsSendRequest(http_t* http, ipp_t* request, const char* resource,
                              std::size_t length);

}  // namespace platform::cups_api
