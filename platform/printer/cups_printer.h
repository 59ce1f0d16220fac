#pragma once
// A CUPS destination as the printer: one job for the run, titled "quelb", with one text/plain
// document that gets the copy's bytes exactly as a device would (each line CR LF); the
// scheduler's filters render it for whatever printer the destination is. The job is created
// when the channel opens, its document started with the first byte and finished when the
// channel closes: a copy counts as printed only once the scheduler has taken the whole document.
//
// Every request goes over one connection of the device's own to the scheduler the library is
// configured for, and no wait on it is longer than the device's limit: the connection, and each
// answer, counted afresh for every step. While it waits the device looks for the break key
// every quarter of a second; the break ends the wait at once, and a job left behind is then
// not cancelled, since that would be one more wait on a scheduler that is not answering.
//
// A job given up for any other failure is cancelled over a fresh connection, within one limit:
// the job's own may be closed, or in the middle of a request that was never answered. When the
// scheduler does not confirm the cancel, the reason names the job, since it may still print.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/printer/cups_library.h"
#include "platform/printer/printer_device.h"

namespace platform {

// The system's error number that stands for an IPP status, as the channel sorts it
// (console/printer_errors.h): refused credentials are EACCES, a destination that does not
// accept jobs EAGAIN, one that does not exist ENOENT, a scheduler that cannot be reached
// ECONNREFUSED, anything else EIO.
int cups_system_error(cups_api::ipp_status_t status);

class CupsPrinterDevice : public ExplainingPrinter {
 public:
  // `destination` is NAME or NAME/INSTANCE; empty for the user's default destination, found as
  // lp finds it (LPDEST, PRINTER, the user's lpoptions, then the scheduler's default).
  CupsPrinterDevice(const CupsLibrary& cups, std::string_view destination, PrinterWaits waits = {});
  CupsPrinterDevice(const CupsPrinterDevice&) = delete;
  CupsPrinterDevice& operator=(const CupsPrinterDevice&) = delete;
  // A job left unfinished is cancelled, so that no part of a copy is printed.
  ~CupsPrinterDevice() override;

  // Looks the destination up with the named-destination call (never by listing every
  // destination, which can wait on network browsing): 0, or the system's error number. open()
  // does this itself when it has not been done.
  int find();
  // Creates the job.
  int open() override;
  // The first byte starts the document.
  int write_byte(std::uint8_t byte) override;
  // Finishes the document: 0 once the scheduler has taken it, else the job is cancelled.
  int finish() override;
  // Lets go of the destination; a job still unfinished is cancelled.
  void close() override;
  console::PrinterKind kind() const override { return console::PrinterKind::kSpooler; }
  std::string reason() const override { return reason_; }

  // "cups:NAME", with where it came from when it is the default destination.
  std::string destination() const override;

 private:
  // Connects to the scheduler within the wait begun.
  int connect();
  int start_document();
  // Cancels the job; when the scheduler did not confirm it, the reason names the job, which may
  // still print, and the command that cancels it.
  void cancel_job();
  // Whether the last step met a connection the scheduler had closed.
  bool connection_closed() const;
  // Starts the count of a wait.
  void begin_wait();
  // The failure of a step: what the last wait ended with (the break key, the limit), else
  // what the library recorded, else `status`.
  int failed(cups_api::ipp_status_t status);
  int fail(int system_error, std::string reason);
  // Called by the library each quarter of a second that an answer has not come.
  static int on_wait(cups_api::http_t* http, void* self);

  const CupsLibrary& cups_;
  PrinterWaits waits_;
  std::string name_;
  std::string instance_;
  // Where the name of the default destination came from; empty for a named one.
  std::string default_source_;
  std::string server_;
  cups_api::http_t* http_ = nullptr;
  cups_api::cups_dest_t* dest_ = nullptr;
  cups_api::cups_dinfo_t* info_ = nullptr;
  int job_id_ = 0;
  bool sending_ = false;
  bool started_ = false;
  bool send_failed_ = false;
  // The wait in progress: its end, and whether the break key or the limit ended it.
  std::chrono::steady_clock::time_point deadline_;
  bool broken_ = false;
  bool timed_out_ = false;
  // The library's own connection is sent nowhere since the wait was given up.
  bool diverted_ = false;
  std::string reason_;
};

}  // namespace platform
