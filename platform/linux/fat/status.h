// How a call of the FAT reader ended, in the terms DOS reports to its
// caller: success, an ordinary failure, or a device error with the code and
// disk area that DOS hands to its critical-error handler (INT 24h).
#pragma once

#include <stdint.h>

namespace fat {

// Device-error codes of the critical-error handler that the reader raises.
constexpr uint8_t kErrNotReady = 0x02;        // no medium: the image is missing
constexpr uint8_t kErrUnknownMedia = 0x07;    // no FAT volume where one should be
constexpr uint8_t kErrSectorNotFound = 0x08;  // a read past the end of the image
constexpr uint8_t kErrReadFault = 0x0B;       // the host reported an I/O error

// Disk area of a device error, as bits 1-2 of the handler's AH give it.
enum class Area : uint8_t { kDos = 0, kFat = 1, kRoot = 2, kData = 3 };

class Status {
  public:
    enum class Kind : uint8_t {
        kOk,
        kNotFound,     // no such entry, no more entries
        kDamaged,      // a cluster number or chain the volume cannot have
        kDeviceError,  // see code() and area()
    };

    static Status ok() { return Status(Kind::kOk); }
    static Status not_found() { return Status(Kind::kNotFound); }
    static Status damaged() { return Status(Kind::kDamaged); }
    static Status device_error(uint8_t code, Area area)
    {
        Status s(Kind::kDeviceError);
        s.code_ = code;
        s.area_ = area;
        return s;
    }

    Kind kind() const { return kind_; }
    bool is_ok() const { return kind_ == Kind::kOk; }
    bool is_device_error() const { return kind_ == Kind::kDeviceError; }
    uint8_t code() const { return code_; }  // only for device errors
    Area area() const { return area_; }     // only for device errors

  private:
    explicit Status(Kind kind) : kind_(kind) {}

    Kind kind_;
    uint8_t code_ = 0;
    Area area_ = Area::kDos;
};

}  // namespace fat
