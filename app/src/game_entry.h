#pragma once
#include "eng/application.h"

namespace app {

// The process's application, made once before the run.
eng::Application* createApplication();
void destroyApplication();

} // namespace app
