// The utility library's JSON serializer: any text reads into a record (or gives the default with
// a line), and what it writes reads back to the same text.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "utils/Serializer.h"

namespace FuzzRecords {

enum class Kind : int8_t { Red = 0, Police = 8 };

struct Part {
    std::string name;
    float mass = 1.0f;
    uint16_t slot = 0;
    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("mass", mass);
        v("slot", slot);
    }
};

struct Car {
    std::string title = "car";
    int level = 1;
    int64_t score = 0;
    uint64_t seed = 0;
    uint8_t lane = 0;
    bool boosted = false;
    double time = 0.0;
    Kind kind = Kind::Red;
    std::vector<Part> parts;
    std::map<std::string, int> counters;
    std::optional<double> bestTime;
    Engine::Vector3 offset{0, 0, 0};
    Engine::Color tint{1, 1, 1, 1};
    std::shared_ptr<Part> spare;
    std::unique_ptr<Car> trailer;
    template <class V>
    void Reflect(V& v) {
        v("title", title);
        v("level", level);
        v("score", score);
        v("seed", seed);
        v("lane", lane);
        v("boosted", boosted);
        v("time", time);
        v("kind", kind);
        v("parts", parts);
        v("counters", counters);
        v("bestTime", bestTime);
        v("offset", offset);
        v("tint", tint);
        v("spare", spare);
        v("trailer", trailer);
    }
};

}  // namespace FuzzRecords

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Utils::Serializer;
    const std::string_view text = FuzzSupport::Text(data, size);
    const FuzzRecords::Car car = Serializer::Deserialize<FuzzRecords::Car>(text);
    const std::string written = Serializer::Serialize(car);
    // Names may hold bytes that are not UTF-8; such a record can't be written ("" and a line).
    if (written.empty()) return 0;
    const std::string again = Serializer::Serialize(Serializer::Deserialize<FuzzRecords::Car>(written));
    if (again != written) FuzzSupport::Fail("a written record does not read back to the same text");
    (void)Serializer::SerializeSceneObject(car);
    (void)Serializer::Deserialize<std::vector<std::map<std::string, std::optional<float>>>>(text);
    return 0;
}
