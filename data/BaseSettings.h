#pragma once
// Base of settings records that have a matching progress record (see BaseInfo).

#include <string>

namespace StorageData {

class BaseInfo;

class BaseSettings {
public:
    std::string uName;
    /// The matching progress record; not owned, not stored.
    BaseInfo* info = nullptr;
};

}  // namespace StorageData
