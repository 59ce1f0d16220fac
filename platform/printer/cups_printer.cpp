#include "platform/printer/cups_printer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

using namespace cups_api;

namespace {

constexpr const char* kJobTitle = "quelb";
constexpr const char* kDocumentFormat = "text/plain";

// How long one attempt to connect lasts: as long as a wait goes without looking for the break.
constexpr std::chrono::milliseconds kSlice = kBreakLookInterval;

// Where the library's own connection is sent once a wait has been given up (below): a socket
// that is never there, so that a connection to it fails at once.
constexpr const char* kNowhere = "/nonexistent/quelb-gave-up";

// The library would otherwise ask for a password on the terminal and wait for it; the program
// has nobody to ask, so every request for one is answered with none.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

bool succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

bool refused_credentials(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
         status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
         status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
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

const char* set_in_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Whether the lpoptions file names a default destination: a line that starts "Default ".
bool names_a_default(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    if (rest.starts_with("Default ")) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// Where lp takes the default destination from, in the order it looks; the name too, where it
// is set there and the scheduler has not been asked yet.
std::string default_source(std::string& name) {
  if (const char* lpdest = set_in_environment("LPDEST")) {
    name = lpdest;
    return "from LPDEST";
  }
  // lp takes PRINTER=lp for no setting at all.
  if (const char* printer = set_in_environment("PRINTER");
      printer != nullptr && std::strcmp(printer, "lp") != 0) {
    name = printer;
    return "from PRINTER";
  }
  const char* home = set_in_environment("HOME");
  if (home != nullptr && names_a_default(std::string(home) + "/.cups/lpoptions"))
    return "from ~/.cups/lpoptions";
  return "the scheduler's";
}

}  // namespace

int cups_system_error(ipp_status_t status) {
  if (refused_credentials(status)) return EACCES;
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return EAGAIN;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return ENOENT;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return ECONNREFUSED;
    default:
      return EIO;
  }
}

CupsPrinterDevice::CupsPrinterDevice(const CupsLibrary& cups, std::string_view destination,
                                     PrinterWaits waits)
    : cups_(cups), waits_(std::move(waits)) {
  const std::size_t slash = destination.find('/');
  name_ = destination.substr(0, slash);
  if (slash != std::string_view::npos) instance_ = destination.substr(slash + 1);
}

CupsPrinterDevice::~CupsPrinterDevice() {
  close();
  if (diverted_) cups_.set_server(server_.c_str());
  if (info_ != nullptr) cups_.free_dest_info(info_);
  if (dest_ != nullptr) cups_.free_dests(1, dest_);
  if (http_ != nullptr) cups_.close(http_);
}

std::string CupsPrinterDevice::destination() const {
  std::string name = name_;
  std::string source;
  if (name_.empty()) source = default_source(name);
  if (dest_ != nullptr) {
    name = dest_->name;
    if (dest_->instance != nullptr) name += std::string("/") + dest_->instance;
  } else if (!instance_.empty()) {
    name += "/" + instance_;
  }
  std::string text = "cups:" + name;
  if (name_.empty()) text += " (the default destination, " + source + ")";
  return text;
}

void CupsPrinterDevice::begin_wait() {
  if (diverted_) {
    cups_.set_server(server_.c_str());
    diverted_ = false;
  }
  deadline_ = std::chrono::steady_clock::now() + waits_.limit;
  broken_ = false;
  timed_out_ = false;
}

int CupsPrinterDevice::on_wait(http_t*, void* self) {
  auto& device = *static_cast<CupsPrinterDevice*>(self);
  if (device.broken_ || device.timed_out_) return 0;
  if (device.waits_.break_typed && device.waits_.break_typed()) {
    device.broken_ = true;
  } else if (std::chrono::steady_clock::now() >= device.deadline_) {
    device.timed_out_ = true;
  } else {
    return 1;
  }
  // The library goes on after a request that got no answer: looking a named destination up,
  // it then asks again over its own default connection, whose waits are its own (minutes on
  // a scheduler that stopped answering). That connection is sent nowhere until the next step
  // begins, so that whatever the library still tries fails at once.
  if (device.http_ != nullptr) {
    device.cups_.set_server(kNowhere);
    device.diverted_ = true;
  }
  return 0;
}

int CupsPrinterDevice::fail(int system_error, std::string reason) {
  reason_ = std::move(reason);
  return system_error;
}

bool CupsPrinterDevice::connection_closed() const {
  if (http_ == nullptr) return false;
  const int error = cups_.error(http_);
  if (error != EPIPE && error != ECONNRESET) return false;
  // The error may be left from before a connection the library made again: the one in use
  // must be closed too, by the scheduler's end (nothing more to read) or by the library's.
  const int fd = cups_.get_fd(http_);
  if (fd < 0) return true;
  char byte;
  const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && (errno == ECONNRESET || errno == EPIPE || errno == ENOTCONN));
}

int CupsPrinterDevice::failed(ipp_status_t status) {
  if (broken_) return fail(EINTR, "broken off");
  if (timed_out_) {
    return fail(ETIMEDOUT, "the scheduler did not answer within " + limit_text(waits_.limit));
  }
  // Before the status: the library records one of its own for a request that met a closed
  // connection (a destination it could not look up is "not found").
  if (connection_closed()) return fail(ECONNRESET, "the scheduler closed the connection");
  const ipp_status_t recorded = cups_.last_error();
  if (!succeeded(recorded)) status = recorded;
  const int system_error = cups_system_error(status);
  switch (system_error) {
    case EACCES:
      return fail(EACCES, "not authorised");
    case EAGAIN:
      return fail(EAGAIN, "not accepting jobs");
    case ENOENT:
      return fail(ENOENT, name_.empty() ? "no default destination" : "no such destination");
    case ECONNREFUSED:
      return fail(ECONNREFUSED, "no scheduler at " + server_);
    default:
      break;
  }
  // The library's words only for a failure it recorded for this step: otherwise they are those
  // of the last request that succeeded ("successful-ok"), or of a system call that did not fail.
  const char* said = cups_.last_error_string();
  if (!succeeded(recorded) && said != nullptr && said[0] != '\0' &&
      std::strcmp(said, std::strerror(0)) != 0) {
    return fail(EIO, said);
  }
  if (succeeded(recorded) || recorded == IPP_STATUS_ERROR_INTERNAL) {
    return fail(EIO, "the request failed with no answer from the scheduler");
  }
  char text[48];
  std::snprintf(text, sizeof text, "the scheduler answered 0x%04X", static_cast<unsigned>(status));
  return fail(EIO, text);
}

int CupsPrinterDevice::connect() {
  if (http_ != nullptr) return 0;
  // The scheduler the library is configured for (CUPS_SERVER, client.conf, or the local one),
  // as its own default connection would reach it.
  const char* server = cups_.server();
  server_ = server != nullptr ? server : "";
  const int port = cups_.ipp_port();
  // Attempts of a quarter second each, so that the break key is looked at between them; one
  // that fails sooner was refused, and the scheduler is not there.
  int cancel = 0;
  for (;;) {
    const auto attempt = std::chrono::steady_clock::now();
    http_ = cups_.connect(server_.c_str(), port, nullptr, AF_UNSPEC, cups_.encryption(), 1,
                          static_cast<int>(kSlice.count()), &cancel);
    if (http_ != nullptr) break;
    const auto now = std::chrono::steady_clock::now();
    if (on_wait(nullptr, this) == 0) return failed(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    if (now - attempt < kSlice / 2) return fail(ECONNREFUSED, "no scheduler at " + server_);
  }
  cups_.set_timeout(http_, static_cast<double>(kSlice.count()) / 1000, on_wait, this);
  return 0;
}

int CupsPrinterDevice::find() {
  if (dest_ != nullptr) return 0;
  cups_.set_password_cb2(no_password, nullptr);
  begin_wait();
  if (const int error = connect(); error != 0) return error;
  // Without a name the instance means nothing: the default destination brings its own.
  const char* name = name_.empty() ? nullptr : name_.c_str();
  const char* instance = name != nullptr && !instance_.empty() ? instance_.c_str() : nullptr;
  begin_wait();
  dest_ = cups_.get_named_dest(http_, name, instance);
  if (dest_ == nullptr) return failed(IPP_STATUS_ERROR_NOT_FOUND);
  return 0;
}

int CupsPrinterDevice::open() {
  if (sending_) return 0;
  if (const int error = find(); error != 0) return error;
  if (info_ == nullptr) {
    begin_wait();
    info_ = cups_.copy_dest_info(http_, dest_);
    if (info_ == nullptr) return failed(IPP_STATUS_ERROR_NOT_FOUND);
  }
  if (!accepting_jobs(*dest_)) return fail(EAGAIN, "not accepting jobs");
  // The destination's own options (an instance's, from lpoptions) go with the job, as with lp.
  begin_wait();
  const ipp_status_t created = cups_.create_dest_job(http_, dest_, info_, &job_id_, kJobTitle,
                                                     dest_->num_options, dest_->options);
  if (!succeeded(created) || job_id_ <= 0) return failed(created);
  sending_ = true;
  started_ = false;
  return 0;
}

int CupsPrinterDevice::start_document() {
  begin_wait();
  const http_status_t started = cups_.start_dest_document(
      http_, dest_, info_, job_id_, kJobTitle, kDocumentFormat, 0, nullptr, /*last_document=*/1);
  if (started != HTTP_STATUS_CONTINUE) {
    send_failed_ = true;
    const int error = failed(IPP_STATUS_ERROR_INTERNAL);
    cancel_job();
    return error;
  }
  started_ = true;
  return 0;
}

int CupsPrinterDevice::write_byte(std::uint8_t byte) {
  if (!started_) {
    if (const int error = start_document(); error != 0) return error;
  }
  const char data = static_cast<char>(byte);
  begin_wait();
  if (cups_.write_request_data(http_, &data, 1) == HTTP_STATUS_CONTINUE) return 0;
  send_failed_ = true;
  return failed(IPP_STATUS_ERROR_INTERNAL);
}

int CupsPrinterDevice::finish() {
  if (!sending_) return 0;
  if (send_failed_) {
    // The fault has been reported at the byte that met it.
    cancel_job();
    return 0;
  }
  if (!started_) {
    if (const int error = start_document(); error != 0) return error;
  }
  // The library's finish answers with the last status it recorded, and records none when no
  // answer came (the scheduler stopped answering and the wait ran out): the status would still
  // be the job's creation's, a success. A failure is recorded first (a request without a
  // request is refused before anything is sent), so only the scheduler's own answer to the
  // document reads as success.
  cups_.send_request(http_, nullptr, "/", 0);
  begin_wait();
  const ipp_status_t finished = cups_.finish_dest_document(http_, dest_, info_);
  if (!succeeded(finished)) {
    const int error = failed(finished);
    cancel_job();
    return error;
  }
  sending_ = false;
  return 0;
}

void CupsPrinterDevice::close() {
  if (sending_) cancel_job();
}

void CupsPrinterDevice::cancel_job() {
  sending_ = false;
  // After the break key the run ends at once: a cancel would wait on the scheduler again.
  if (broken_) return;
  // On a connection of its own: the job's may be closed, or in the middle of a request that
  // was never answered. One attempt, the connection and the answer within one limit; the
  // reason stays that of the failure that came first.
  const std::string reason = reason_;
  if (http_ != nullptr) {
    cups_.close(http_);
    http_ = nullptr;
  }
  begin_wait();
  bool cancelled = false;
  if (connect() == 0) {
    const ipp_status_t status = cups_.cancel_dest_job(http_, dest_, job_id_);
    cancelled = succeeded(status) && !broken_ && !timed_out_;
  }
  reason_ = reason;
  if (!cancelled) {
    // The scheduler may still print what it has taken of the copy, or all of it.
    const std::string job = std::string(dest_->name) + "-" + std::to_string(job_id_);
    reason_ += "; job " + job + " may still print: cancel " + job;
  }
}

}  // namespace platform
