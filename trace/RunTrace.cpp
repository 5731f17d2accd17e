/*
 * Writes a run as JSON lines to a file. Events arrive through a static observer on the event bus,
 * while the frame hooks add state lines for lane changes and for each new second. Every line goes
 * through BeginLine and EmitLine and shares one JsonLine buffer, so one line must be complete
 * before another begins. Output collects in the stdio buffer and is flushed at the end of a frame
 * that wrote something. Finish writes the last line, detaches the observer and clears the file
 * pointer, which turns later writes into no-ops.
 */
#include "trace/RunTrace.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/GameState.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "road/Car.h"
#include "road/RoadGameField.h"
#include "services/TypeName.h"

// Set inside a signal handler and read by the main loop, which is what volatile sig_atomic_t is
// meant for. It is static because a handler has no object to work on.
volatile std::sig_atomic_t RunTrace::caughtSignal_ = 0;
RunTrace* RunTrace::active_ = nullptr;

namespace {

constexpr int kTimeDecimals = 4;
// Large enough that a frame's lines normally go out in one write.
constexpr size_t kFileBuffer = 1 << 16;

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "signal";
    }
}

// References inside a written record become the names of their objects.
void NameReferences(Engine::Json& value, const std::vector<const Engine::GameObject*>& objects) {
    if (value.is_object()) {
        // Only an object whose single key is an integer ref counts as a reference. An id outside
        // the list, such as the -1 that idOf gives for a null object, leaves the value unchanged.
        if (value.size() == 1 && value.contains("ref") && value["ref"].is_number_integer()) {
            const int64_t id = value["ref"].get<int64_t>();
            if (id >= 0 && static_cast<size_t>(id) < objects.size()) {
                value = Engine::Json{{"object", objects[static_cast<size_t>(id)]->Name()}};
            }
            return;
        }
        for (auto& [key, item] : value.items()) NameReferences(item, objects);
    } else if (value.is_array()) {
        for (auto& item : value) NameReferences(item, objects);
    }
}

}  // namespace

std::unique_ptr<RunTrace> RunTrace::Open(const std::filesystem::path& file, Engine::World& world) {
    std::FILE* handle = std::fopen(file.c_str(), "wb");
    if (!handle) {
        Engine::Log::Error("--events: can't write \"" + file.string() + "\": " + std::strerror(errno) +
                           "; give a path in a folder that exists and is writable");
        return nullptr;
    }
    // Must come before the first write to the stream. With a null buffer the C library provides
    // the memory itself.
    std::setvbuf(handle, nullptr, _IOFBF, kFileBuffer);
    // The constructor is private, so make_unique can't be used. The trace owns the handle from
    // here on and closes it in Finish.
    return std::unique_ptr<RunTrace>(new RunTrace(handle, world));
}

RunTrace::RunTrace(std::FILE* file, Engine::World& world) : file_(file), world_(&world) {
    active_ = this;
    // The bus keeps this raw pointer until Finish clears it, so the object must stay at its
    // address while it observes.
    Utilities::EventManager::SetRaiseObserver(&RunTrace::Observe, this);
}

// Does nothing if Finish already ran. Otherwise the last line still reads the world's time, so the
// world must outlive the trace.
RunTrace::~RunTrace() { Finish("quit"); }

void RunTrace::CatchSignals() {
    struct sigaction action {};
    action.sa_handler = &RunTrace::OnSignal;
    // The reset applies to each signal by itself: a SIGTERM after a SIGINT is still caught once.
    sigemptyset(&action.sa_mask);
    // One signal asks for a clean end; a second (the run is stuck) takes the default action.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Only stores the number, because allocating, locking or stdio calls are not allowed in a signal
// handler. OnFrameStart acts on it later.
void RunTrace::OnSignal(int signal) { caughtSignal_ = signal; }

void RunTrace::OnFrameStart(Engine::World& world) {
    if (caughtSignal_ != 0) world.RequestQuit();
}

void RunTrace::Observe(void* context, std::string_view eventName, std::span<const Utilities::GameEventArg> payload) {
    // The context is the pointer that the constructor registered.
    static_cast<RunTrace*>(context)->WriteEvent(eventName, payload);
}

// Leaves the object open for the caller's own keys; EmitLine closes it. An event raised in between
// would start a new line in the same buffer and wipe this one.
void RunTrace::BeginLine(std::string_view kind) {
    const Engine::TimeState& time = world_->Time();
    line_.Begin();
    line_.Key("kind").String(kind);
    line_.Key("frame").Int(time.frameCount);
    line_.Key("time").Fixed(time.time, kTimeDecimals);
}

void RunTrace::EmitLine() {
    const std::string_view text = line_.End();
    std::fwrite(text.data(), 1, text.size(), file_);
    // Marks that the stdio buffer holds text OnFrameEnd has to flush, so idle frames cost no
    // write.
    pending_ = true;
}

void RunTrace::WriteEvent(std::string_view eventName, std::span<const Utilities::GameEventArg> payload) {
    if (!file_) return;
    BeginLine("event");
    line_.Key("event").String(eventName);
    line_.Key("payload").BeginList();
    for (const Utilities::GameEventArg& arg : payload) WriteArg(arg);
    line_.EndList();
    EmitLine();
}

void RunTrace::WriteArg(const Utilities::GameEventArg& arg) {
    using Kind = Utilities::GameEventArg::Kind;
    // The kind decides which Value type may be read, so each case must ask for exactly the type
    // its kind stands for.
    switch (arg.GetKind()) {
        case Kind::Empty: line_.Null(); return;
        case Kind::Bool: line_.Bool(*arg.Value<bool>()); return;
        case Kind::Int: line_.Int(*arg.Value<int32_t>()); return;
        case Kind::Float: line_.Float(*arg.Value<float>()); return;
        case Kind::Vector3: line_.Vector(*arg.Value<Engine::Vector3>()); return;
        case Kind::Text: line_.String(*arg.Value<std::string>()); return;
        case Kind::Object: {
            Engine::Object* object = arg.ObjectValue();
            // A reference without an object is written as null, so the payload keeps its length
            // and the positions of its arguments.
            if (!object) {
                line_.Null();
                return;
            }
            line_.BeginObject();
            // An object that is neither a component nor a game object ends up as an empty pair of
            // braces.
            if (auto* component = dynamic_cast<Engine::Component*>(object)) {
                line_.Key("object").String(component->gameObject() ? component->gameObject()->Name() : "");
                // The registered name by reference: no copy per line.
                const std::string& registered = Engine::ComponentRegistry::Instance().NameOf(*component);
                line_.Key("component").String(registered.empty() ? component->TypeName() : registered);
            } else if (auto* gameObject = dynamic_cast<Engine::GameObject*>(object)) {
                line_.Key("object").String(gameObject->Name());
            }
            line_.EndObject();
            return;
        }
        case Kind::Record: WriteRecord(*arg.RecordValue()); return;
    }
}

void RunTrace::WriteRecord(const Utilities::GameEventArg::RecordBox& record) {
    line_.BeginObject();
    // The type's own name, as the system's records are known ("LevelResultDataContainer").
    const std::string type = record.type ? TypeName(std::type_index(*record.type)) : std::string("record");
    const size_t colon = type.rfind("::");
    // Keeps what follows the last scope mark: for A::B the mark is at 1, and the name starts at 1
    // + 2 = 3. The view points into the local string, which lives until the end of the method.
    line_.Key("record").String(colon == std::string::npos ? std::string_view(type) : std::string_view(type).substr(colon + 2));
    if (record.reflect) {
        std::vector<const Engine::GameObject*> objects;
        Engine::WriteContext context;
        // Hands out list positions as ids: the first object gets 0, the next 1. An object met
        // twice gets two ids, which does no harm as both lead to the same name.
        context.idOf = [&objects](const Engine::GameObject* object) -> int64_t {
            if (!object) return -1;
            objects.push_back(object);
            return static_cast<int64_t>(objects.size() - 1);
        };
        Engine::Json fields = Engine::Json::object();
        Engine::FieldVisitor visitor = Engine::FieldVisitor::Writer(fields, context);
        record.reflect(record.value, visitor);
        // Has to run after reflect has filled the list and before the dump, since the ids mean
        // nothing outside this call.
        NameReferences(fields, objects);
        // The indent of -1 keeps the dump on one line, which the file format depends on. The
        // replace handler swaps invalid UTF-8 for a substitute character; the default would throw.
        line_.Key("fields").Raw(fields.dump(-1, ' ', false, Engine::Json::error_handler_t::replace));
    }
    line_.EndObject();
}

void RunTrace::WriteState(std::string_view cause) {
    if (!file_) return;
    BeginLine("state");
    line_.Key("cause").String(cause);
    // There may be no manager, player or road field, for instance between scenes. The keys are
    // written all the same, with null or 0, so every state line has the same outer shape.
    const GameManager* manager = GameManager::Instance();
    const Car* car = manager ? manager->Player() : nullptr;
    line_.Key("player");
    if (car) {
        line_.BeginObject();
        line_.Key("object").String(car->gameObject()->Name());
        line_.Key("distance").Float(car->distanceOnRoad);
        line_.Key("lane").Int(car->currentRoadLine);
        line_.Key("offset").Float(car->rightShift);
        line_.Key("speed").Float(car->speedMove);
        line_.Key("state").String(Engine::EnumToString(car->state));
        line_.Key("carLevel").Int(car->CarIndex);
        line_.Key("mergeIndex").Int(car->currentMergeIndex);
        line_.Key("booster").String(Engine::EnumToString(car->activeBooster));
        line_.EndObject();
    } else {
        line_.Null();
    }
    line_.Key("gameState");
    if (manager) line_.String(Engine::EnumToString(manager->GameState));
    else line_.Null();
    const auto* field = manager ? dynamic_cast<const RoadGameField*>(manager->CurrentGameField.Get()) : nullptr;
    line_.Key("traffic").Int(field ? field->ActiveTrafficCount() : 0);
    EmitLine();
}

void RunTrace::OnFrameEnd(Engine::World& world) {
    if (!file_) return;
    const double now = world.Time().time;
    // A lane change shows in the frame the car takes its new lane; a new car (a reloaded scene)
    // only sets the baseline.
    const GameManager* manager = GameManager::Instance();
    const Car* car = manager ? manager->Player() : nullptr;
    bool laneChanged = false;
    // Comparing the car first matters: a new car in another lane would otherwise be reported as a
    // lane change.
    if (car != lastPlayer_.Get()) {
        // The cast is needed because the reference holds a non-const object; the car is not
        // modified through it.
        lastPlayer_ = const_cast<Car*>(car);
        lastLane_ = car ? car->currentRoadLine : -1;
    } else if (car && car->currentRoadLine != lastLane_) {
        lastLane_ = car->currentRoadLine;
        laneChanged = true;
    }
    // Uses the same frame and time as the line below, so a frame can write both, the lane line
    // first.
    if (laneChanged) WriteState("lane");
    if (now >= nextStateTime_) {
        WriteState("second");
        // Moves to the next whole second after now instead of adding one. After a long frame
        // ending at 3.7 the next line is due at 4.0, with no burst for the seconds skipped. The
        // start value of 0 makes the first frame write one.
        nextStateTime_ = std::floor(now) + 1.0;
    }
    if (pending_) {
        std::fflush(file_);
        pending_ = false;
    }
}

void RunTrace::Finish(std::string_view reason) {
    if (!file_) return;
    BeginLine("end");
    // A caught signal wins over the caller's reason, so a run ended by SIGINT says so even when
    // the destructor passes quit.
    line_.Key("reason").String(caughtSignal_ != 0 ? std::string_view(SignalName(caughtSignal_)) : reason);
    EmitLine();
    // Detached before the file closes, so the bus no longer holds a pointer to this object. fclose
    // flushes what is left, including the end line.
    Utilities::EventManager::SetRaiseObserver(nullptr, nullptr);
    std::fclose(file_);
    file_ = nullptr;
    if (active_ == this) active_ = nullptr;
}
