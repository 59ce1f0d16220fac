#pragma once
// A CUPS destination as the printer: one job for the run, titled "quelb", with one text/plain
// document that gets the copy's bytes exactly as a device would (each line CR LF); the
// scheduler's filters render it for whatever printer the destination is. The job is created
// when the channel opens and its document finished when the channel closes: a copy counts as
// printed only once the scheduler has taken the whole document.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/printer.h"
#include "platform/printer/cups_library.h"

namespace platform {

// The steps of a job, as far as its faults are concerned.
enum class CupsStep {
  kFind,    // looking the destination up
  kCreate,  // creating the job
  kSend,    // starting, sending and finishing the document
};

// The printer error of a status the scheduler (or the library, for a connection it could not
// make) gave at `step`: refused credentials are 70, a destination that does not accept jobs is
// 24; anything else is 68 until the job exists and 57 from then on.
std::uint16_t cups_error(CupsStep step, cups_api::ipp_status_t status);

class CupsPrinterDevice : public console::PrinterDevice {
 public:
  // `destination` is NAME or NAME/INSTANCE; empty for the user's default destination, found as
  // lp finds it (LPDEST, PRINTER, the user's lpoptions, then the scheduler's default).
  CupsPrinterDevice(const CupsLibrary& cups, std::string_view destination);
  CupsPrinterDevice(const CupsPrinterDevice&) = delete;
  CupsPrinterDevice& operator=(const CupsPrinterDevice&) = delete;
  // A job left unfinished is cancelled, so that no part of a copy is printed.
  ~CupsPrinterDevice() override;

  // Looks the destination up with the named-destination call (never by listing every
  // destination, which can wait on network browsing): 0, or the error number. open() does
  // this itself when it has not been done.
  std::uint16_t find();
  // Creates the job and starts its document.
  std::uint16_t open() override;
  std::uint16_t write_byte(std::uint8_t byte) override;
  // Finishes the document: 0 once the scheduler has taken it, else 57 and the job is cancelled.
  std::uint16_t finish() override;
  // Lets go of the destination; a job still unfinished is cancelled.
  void close() override;

 private:
  void cancel_job();

  const CupsLibrary& cups_;
  std::string name_;
  std::string instance_;
  cups_api::cups_dest_t* dest_ = nullptr;
  cups_api::cups_dinfo_t* info_ = nullptr;
  int job_id_ = 0;
  bool sending_ = false;
  bool send_failed_ = false;
};

}  // namespace platform
