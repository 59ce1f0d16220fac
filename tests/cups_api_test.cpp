// The program's declarations of the CUPS library's interface (cups_api.h) are the library's
// own: each entry point's type, the layouts of the structures the printer reads, the values of
// the constants it compares with, held against <cups/cups.h> wherever it is installed
// (Debian: libcups2-dev). Without the header the check is reported skipped.

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "tests/support/real_types.h"

#if __has_include(<cups/cups.h>)
#define QUELB_HAVE_CUPS_H 1
#include <cups/cups.h>
#endif

#include "platform/printer/cups_api.h"

#ifdef QUELB_HAVE_CUPS_H
namespace api = platform::cups_api;

#define SAME_TYPE(ours, theirs)         \
  template <>                           \
  struct quelb_test::RealTypeOf<ours> { \
    using type = theirs;                \
  }
SAME_TYPE(api::http_t, ::http_t);
SAME_TYPE(api::ipp_t, ::ipp_t);
SAME_TYPE(api::cups_dinfo_t, ::cups_dinfo_t);
SAME_TYPE(api::cups_option_t, ::cups_option_t);
SAME_TYPE(api::cups_dest_t, ::cups_dest_t);
SAME_TYPE(api::ipp_status_t, ::ipp_status_t);
SAME_TYPE(api::http_status_t, ::http_status_t);
SAME_TYPE(api::http_encryption_t, ::http_encryption_t);
SAME_TYPE(api::http_addrlist_t, ::http_addrlist_t);

template <typename Ours, typename Theirs>
constexpr bool kSameType = std::is_same_v<quelb_test::RealType<Ours>, Theirs>;

// Same function type, once the program's types are read as the header's.
#define PINNED(name)                                              \
  static_assert(kSameType<decltype(api::name), decltype(::name)>, \
                #name " differs from the library's")

PINNED(cupsSetPasswordCB2);
PINNED(cupsGetNamedDest);
PINNED(cupsFreeDests);
PINNED(httpConnect2);
PINNED(cupsServer);
PINNED(cupsSetServer);
PINNED(ippPort);
PINNED(cupsEncryption);
PINNED(httpSetTimeout);
PINNED(httpClose);
PINNED(httpError);
PINNED(httpGetFd);
PINNED(cupsCopyDestInfo);
PINNED(cupsFreeDestInfo);
PINNED(cupsCreateDestJob);
PINNED(cupsStartDestDocument);
PINNED(cupsWriteRequestData);
PINNED(cupsFinishDestDocument);
PINNED(cupsCancelDestJob);
PINNED(cupsLastError);
PINNED(cupsLastErrorString);
PINNED(cupsSendRequest);
static_assert(kSameType<api::cups_password_cb2_t, ::cups_password_cb2_t>);
static_assert(kSameType<api::http_timeout_cb_t, ::http_timeout_cb_t>);

// The same layout: size, alignment, and each member's offset and type.
#define SAME_MEMBER(type, member)                                                     \
  static_assert(offsetof(api::type, member) == offsetof(::type, member) &&            \
                    kSameType<decltype(api::type::member), decltype(::type::member)>, \
                #type "::" #member " differs from the library's")
static_assert(sizeof(api::cups_option_t) == sizeof(::cups_option_t) &&
              alignof(api::cups_option_t) == alignof(::cups_option_t));
SAME_MEMBER(cups_option_t, name);
SAME_MEMBER(cups_option_t, value);
static_assert(sizeof(api::cups_dest_t) == sizeof(::cups_dest_t) &&
              alignof(api::cups_dest_t) == alignof(::cups_dest_t));
SAME_MEMBER(cups_dest_t, name);
SAME_MEMBER(cups_dest_t, instance);
SAME_MEMBER(cups_dest_t, is_default);
SAME_MEMBER(cups_dest_t, num_options);
SAME_MEMBER(cups_dest_t, options);

// The enumerations have the header's size and signedness and the values the printer uses.
static_assert(sizeof(api::ipp_status_t) == sizeof(::ipp_status_t) &&
              std::is_signed_v<std::underlying_type_t<::ipp_status_t>>);
static_assert(sizeof(api::http_status_t) == sizeof(::http_status_t) &&
              std::is_signed_v<std::underlying_type_t<::http_status_t>>);
static_assert(sizeof(api::http_encryption_t) == sizeof(::http_encryption_t));
#define SAME_VALUE(name) \
  static_assert(static_cast<int>(api::name) == static_cast<int>(::name), #name " differs")
SAME_VALUE(IPP_STATUS_OK);
SAME_VALUE(IPP_STATUS_OK_EVENTS_COMPLETE);
SAME_VALUE(IPP_STATUS_ERROR_BAD_REQUEST);
SAME_VALUE(IPP_STATUS_ERROR_FORBIDDEN);
SAME_VALUE(IPP_STATUS_ERROR_NOT_AUTHENTICATED);
SAME_VALUE(IPP_STATUS_ERROR_NOT_AUTHORIZED);
SAME_VALUE(IPP_STATUS_ERROR_NOT_FOUND);
SAME_VALUE(IPP_STATUS_ERROR_INTERNAL);
SAME_VALUE(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
SAME_VALUE(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
SAME_VALUE(IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED);
SAME_VALUE(HTTP_STATUS_ERROR);
SAME_VALUE(HTTP_STATUS_CONTINUE);
SAME_VALUE(HTTP_ENCRYPTION_IF_REQUESTED);
SAME_VALUE(HTTP_ENCRYPTION_NEVER);
SAME_VALUE(HTTP_ENCRYPTION_REQUIRED);
SAME_VALUE(HTTP_ENCRYPTION_ALWAYS);
#endif

namespace {

TEST(CupsInterface, IsTheLibrarysOwn) {
#ifndef QUELB_HAVE_CUPS_H
  GTEST_SKIP() << "the CUPS library's header <cups/cups.h> is not installed (libcups2-dev)";
#endif
}

}  // namespace
