#pragma once
// Base of progress records that belong to a settings record (see BaseSettings).

#include <string>

namespace StorageData {

class BaseSettings;

class BaseInfo {
public:
    std::string uName;
    /// The settings record it belongs to; not owned, not stored.
    BaseSettings* settings = nullptr;
};

}  // namespace StorageData
