#pragma once
// The CUPS client library, loaded when a copy first goes to a CUPS destination and not before:
// linking it would load some thirty shared libraries at every start of the program, printing
// or not. The versioned library is opened by name and every entry point the printer uses is
// looked up; a library that lacks one counts as no library. Its interface, as far as it is
// used, is declared in cups_api.h: no header of the library is needed to build.

#include <optional>

#include "platform/printer/cups_api.h"

namespace platform {

struct CupsLibrary {
  decltype(&cups_api::cupsSetPasswordCB2) set_password_cb2;
  decltype(&cups_api::cupsGetNamedDest) get_named_dest;
  decltype(&cups_api::cupsFreeDests) free_dests;
  decltype(&cups_api::cupsCopyDestInfo) copy_dest_info;
  decltype(&cups_api::cupsFreeDestInfo) free_dest_info;
  decltype(&cups_api::cupsCreateDestJob) create_dest_job;
  decltype(&cups_api::cupsStartDestDocument) start_dest_document;
  decltype(&cups_api::cupsWriteRequestData) write_request_data;
  decltype(&cups_api::cupsFinishDestDocument) finish_dest_document;
  decltype(&cups_api::cupsCancelDestJob) cancel_dest_job;
  decltype(&cups_api::cupsLastError) last_error;
  decltype(&cups_api::cupsSendRequest) send_request;
  decltype(&cups_api::cupsLastErrorString) last_error_string;
  decltype(&cups_api::cupsServer) server;
  decltype(&cups_api::ippPort) ipp_port;
  decltype(&cups_api::cupsEncryption) encryption;
  decltype(&cups_api::httpConnect2) connect;
  decltype(&cups_api::httpSetTimeout) set_timeout;
  decltype(&cups_api::httpClose) close;
  decltype(&cups_api::httpError) error;
  decltype(&cups_api::httpGetFd) get_fd;
  decltype(&cups_api::cupsSetServer) set_server;
};

// The library of that file name with every entry point, or nothing when it is missing or lacks
// one. A library that loads stays loaded for the rest of the run.
std::optional<CupsLibrary> load_cups_library(const char* soname);

// libcups.so.2, loaded on the first call; null when it is missing or incomplete.
const CupsLibrary* cups_library();

}  // namespace platform
