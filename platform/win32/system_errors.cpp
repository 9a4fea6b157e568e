// Win32 error codes as DOS device errors. The numbers are the system's
// (winerror.h), listed here so that the table stands on its own.
#include "platform/win32/system_errors.h"

namespace dos::win32 {
namespace {

constexpr uint32_t kFileNotFound = 2;           // ERROR_FILE_NOT_FOUND
constexpr uint32_t kPathNotFound = 3;           // ERROR_PATH_NOT_FOUND
constexpr uint32_t kWriteProtect = 19;          // ERROR_WRITE_PROTECT, DOS code 0
constexpr uint32_t kGenFailure = 31;            // ERROR_GEN_FAILURE, DOS code 12
constexpr uint32_t kBadNetPath = 53;            // ERROR_BAD_NETPATH
constexpr uint32_t kDevNotExist = 55;           // ERROR_DEV_NOT_EXIST
constexpr uint32_t kUnexpNetErr = 59;           // ERROR_UNEXP_NET_ERR
constexpr uint32_t kNetnameDeleted = 64;        // ERROR_NETNAME_DELETED
constexpr uint32_t kBadNetName = 67;            // ERROR_BAD_NET_NAME
constexpr uint32_t kSemTimeout = 121;           // ERROR_SEM_TIMEOUT
constexpr uint32_t kNoMediaInDrive = 1112;      // ERROR_NO_MEDIA_IN_DRIVE
constexpr uint32_t kIoDevice = 1117;            // ERROR_IO_DEVICE
constexpr uint32_t kDeviceNotConnected = 1167;  // ERROR_DEVICE_NOT_CONNECTED
constexpr uint32_t kNetworkUnreachable = 1231;  // ERROR_NETWORK_UNREACHABLE
constexpr uint32_t kUnrecognizedMedia = 1785;   // ERROR_UNRECOGNIZED_MEDIA
constexpr uint32_t kNotConnected = 2250;        // ERROR_NOT_CONNECTED
constexpr uint32_t kDeviceNotAvailable = 4319;  // ERROR_DEVICE_NOT_AVAILABLE

constexpr int16_t kUnknownMedia = 7;
constexpr int16_t kGeneralFailure = 12;

}  // namespace

int16_t device_error_code(uint32_t win32_error)
{
    if (win32_error >= kWriteProtect && win32_error <= kGenFailure)
        return static_cast<int16_t>(win32_error - kWriteProtect);
    switch (win32_error) {
    case kBadNetPath:
    case kDevNotExist:
    case kUnexpNetErr:
    case kNetnameDeleted:
    case kBadNetName:
    case kSemTimeout:
    case kNoMediaInDrive:
    case kDeviceNotConnected:
    case kNetworkUnreachable:
    case kNotConnected:
    case kDeviceNotAvailable:
        return kNotReady;
    case kUnrecognizedMedia:
        return kUnknownMedia;
    case kIoDevice:
        return kGeneralFailure;
    default:
        return -1;
    }
}

bool is_not_found(uint32_t win32_error)
{
    return win32_error == kFileNotFound || win32_error == kPathNotFound;
}

}  // namespace dos::win32
