#include "world/WeatherManager.h"

#include "core/NVReport.h"

void WeatherManager::startup() {
    NVReport::message("WeatherManager::startup: begin.\n");
    started = 1;
}

void WeatherManager::Update() {}

void WeatherManager::shutdown() {
    NVReport::message("WeatherManager::shutdown: stopping.\n");
    started = 0;
}
