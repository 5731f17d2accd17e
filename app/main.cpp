#include "engine/Log.h"

int main() {
    Engine::Log::Info("roadgame");
    return 0;
}
