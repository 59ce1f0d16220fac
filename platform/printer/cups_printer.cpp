#include "platform/printer/cups_printer.h"

#include <cstring>

#include "console/errors.h"

namespace platform {

using namespace cups_api;

namespace {

constexpr const char* kJobTitle = "quelb";
constexpr const char* kDocumentFormat = "text/plain";

// The library would otherwise ask for a password on the terminal and wait for it; the program
// has nobody to ask, so every request for one is answered with none.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

bool succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// A stopped queue that still accepts jobs takes the job, as lp does; one set to reject them
// does not.
bool accepting_jobs(const cups_dest_t& dest) {
  for (int i = 0; i < dest.num_options; ++i) {
    const cups_option_t& option = dest.options[i];
    if (std::strcmp(option.name, "printer-is-accepting-jobs") == 0) {
      return std::strcmp(option.value, "false") != 0;
    }
  }
  return true;
}

}  // namespace

std::uint16_t cups_error(CupsStep step, ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      if (step != CupsStep::kSend) return console::kErrPermissionDenied;
      break;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      if (step != CupsStep::kSend) return console::kErrDeviceTimeout;
      break;
    default:
      break;
  }
  return step == CupsStep::kSend ? console::kErrDeviceIoError : console::kErrDeviceUnavailable;
}

CupsPrinterDevice::CupsPrinterDevice(const CupsLibrary& cups, std::string_view destination)
    : cups_(cups) {
  const std::size_t slash = destination.find('/');
  name_ = destination.substr(0, slash);
  if (slash != std::string_view::npos) instance_ = destination.substr(slash + 1);
}

CupsPrinterDevice::~CupsPrinterDevice() {
  close();
  if (info_ != nullptr) cups_.free_dest_info(info_);
  if (dest_ != nullptr) cups_.free_dests(1, dest_);
}

std::uint16_t CupsPrinterDevice::find() {
  if (dest_ != nullptr) return 0;
  cups_.set_password_cb2(no_password, nullptr);
  // Without a name the instance means nothing: the default destination brings its own.
  const char* name = name_.empty() ? nullptr : name_.c_str();
  const char* instance = name != nullptr && !instance_.empty() ? instance_.c_str() : nullptr;
  dest_ = cups_.get_named_dest(CUPS_HTTP_DEFAULT, name, instance);
  if (dest_ == nullptr) return cups_error(CupsStep::kFind, cups_.last_error());
  return 0;
}

std::uint16_t CupsPrinterDevice::open() {
  if (sending_) return 0;
  if (const std::uint16_t error = find(); error != 0) return error;
  if (info_ == nullptr) {
    info_ = cups_.copy_dest_info(CUPS_HTTP_DEFAULT, dest_);
    if (info_ == nullptr) return cups_error(CupsStep::kFind, cups_.last_error());
  }
  if (!accepting_jobs(*dest_)) return console::kErrDeviceTimeout;
  // The destination's own options (an instance's, from lpoptions) go with the job, as with lp.
  const ipp_status_t created = cups_.create_dest_job(CUPS_HTTP_DEFAULT, dest_, info_, &job_id_,
                                                     kJobTitle, dest_->num_options, dest_->options);
  if (!succeeded(created) || job_id_ <= 0) return cups_error(CupsStep::kCreate, created);
  sending_ = true;
  const http_status_t started =
      cups_.start_dest_document(CUPS_HTTP_DEFAULT, dest_, info_, job_id_, kJobTitle,
                                kDocumentFormat, 0, nullptr, /*last_document=*/1);
  if (started != HTTP_STATUS_CONTINUE) {
    cancel_job();
    return cups_error(CupsStep::kSend, cups_.last_error());
  }
  return 0;
}

std::uint16_t CupsPrinterDevice::write_byte(std::uint8_t byte) {
  const char data = static_cast<char>(byte);
  if (cups_.write_request_data(CUPS_HTTP_DEFAULT, &data, 1) == HTTP_STATUS_CONTINUE) return 0;
  send_failed_ = true;
  return console::kErrDeviceIoError;
}

std::uint16_t CupsPrinterDevice::finish() {
  if (!sending_) return 0;
  if (send_failed_) {
    // The fault has been reported at the byte that met it.
    cancel_job();
    return 0;
  }
  // The library's finish answers with the last status it recorded, and records none when no
  // answer came (the scheduler stopped answering and the wait ran out): the status would still
  // be the job's creation's, a success. A failure is recorded first (a request without a
  // request is refused before anything is sent), so only the scheduler's own answer to the
  // document reads as success.
  cups_.send_request(CUPS_HTTP_DEFAULT, nullptr, "/", 0);
  const ipp_status_t finished = cups_.finish_dest_document(CUPS_HTTP_DEFAULT, dest_, info_);
  if (!succeeded(finished)) {
    cancel_job();
    return cups_error(CupsStep::kSend, finished);
  }
  sending_ = false;
  return 0;
}

void CupsPrinterDevice::close() {
  if (sending_) cancel_job();
}

void CupsPrinterDevice::cancel_job() {
  sending_ = false;
  cups_.cancel_dest_job(CUPS_HTTP_DEFAULT, dest_, job_id_);
}

}  // namespace platform
