#pragma once
// The CUPS client library, loaded when a copy first goes to a CUPS destination and not before:
// linking it would load some thirty shared libraries at every start of the program, printing
// or not. The versioned library is opened by name and every entry point the printer uses is
// looked up; a library that lacks one counts as no library.

#include <cups/cups.h>

#include <optional>

namespace platform {

struct CupsLibrary {
  decltype(&::cupsSetPasswordCB2) set_password_cb2;
  decltype(&::cupsGetNamedDest) get_named_dest;
  decltype(&::cupsFreeDests) free_dests;
  decltype(&::cupsCopyDestInfo) copy_dest_info;
  decltype(&::cupsFreeDestInfo) free_dest_info;
  decltype(&::cupsCreateDestJob) create_dest_job;
  decltype(&::cupsStartDestDocument) start_dest_document;
  decltype(&::cupsWriteRequestData) write_request_data;
  decltype(&::cupsFinishDestDocument) finish_dest_document;
  decltype(&::cupsCancelDestJob) cancel_dest_job;
  decltype(&::cupsLastError) last_error;
  decltype(&::cupsSendRequest) send_request;
  decltype(&::cupsLastErrorString) last_error_string;
  decltype(&::cupsServer) server;
  decltype(&::ippPort) ipp_port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::httpConnect2) connect;
  decltype(&::httpSetTimeout) set_timeout;
  decltype(&::httpClose) close;
  decltype(&::cupsSetServer) set_server;
};

// The library of that file name with every entry point, or nothing when it is missing or lacks
// one. A library that loads stays loaded for the rest of the run.
std::optional<CupsLibrary> load_cups_library(const char* soname);

// libcups.so.2, loaded on the first call; null when it is missing or incomplete.
const CupsLibrary* cups_library();

}  // namespace platform
