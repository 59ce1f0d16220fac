/*
 * Opens the CUPS library at run time and fills a table of function pointers from it, all or
 * nothing; the outcome of the first shared load, table or failure, serves the rest of the run.
 */
#include "platform/printer/cups_library.h"

#include <dlfcn.h>

#include "platform/shared_library.h"

namespace platform {

namespace {

// The soname of the library's current interface; the unversioned name belongs to the
// development package only.
constexpr const char* kCupsSoname = "libcups.so.2";

}  // namespace

std::optional<CupsLibrary> load_cups_library(const char* soname) {
  // RTLD_NOW makes an unresolved symbol fail here, as a null handle, instead of at a call in the
  // middle of a job.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  CupsLibrary cups{};
  // The chain stops at the first name not found, leaving the later pointers null; such a partial
  // table is dropped below.
  const bool complete =
      look_up(handle, "cupsSetPasswordCB2", cups.set_password_cb2) &&
      look_up(handle, "cupsGetNamedDest", cups.get_named_dest) &&
      look_up(handle, "cupsFreeDests", cups.free_dests) &&
      look_up(handle, "cupsCopyDestInfo", cups.copy_dest_info) &&
      look_up(handle, "cupsFreeDestInfo", cups.free_dest_info) &&
      look_up(handle, "cupsCreateDestJob", cups.create_dest_job) &&
      look_up(handle, "cupsStartDestDocument", cups.start_dest_document) &&
      look_up(handle, "cupsWriteRequestData", cups.write_request_data) &&
      look_up(handle, "cupsFinishDestDocument", cups.finish_dest_document) &&
      look_up(handle, "cupsCancelDestJob", cups.cancel_dest_job) &&
      look_up(handle, "cupsLastError", cups.last_error) &&
      look_up(handle, "cupsSendRequest", cups.send_request) &&
      look_up(handle, "cupsLastErrorString", cups.last_error_string) &&
      look_up(handle, "cupsServer", cups.server) && look_up(handle, "ippPort", cups.ipp_port) &&
      look_up(handle, "cupsEncryption", cups.encryption) &&
      look_up(handle, "httpConnect2", cups.connect) &&
      look_up(handle, "httpSetTimeout", cups.set_timeout) &&
      look_up(handle, "httpClose", cups.close) && look_up(handle, "httpError", cups.error) &&
      look_up(handle, "httpGetFd", cups.get_fd) &&
      look_up(handle, "cupsSetServer", cups.set_server);
  // The handle stays open on purpose: the pointers are good only while the library is mapped.
  if (complete) return cups;
  dlclose(handle);
  return std::nullopt;
}

const CupsLibrary* cups_library() {
  // Initialised once, even with concurrent first callers; an empty result is kept too, so a failed
  // load is not retried.
  static const std::optional<CupsLibrary> cups = load_cups_library(kCupsSoname);
  return cups ? &*cups : nullptr;
}

}  // namespace platform
