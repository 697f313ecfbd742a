#include "platform/scene/clean.h"
#include "core/keys.h"
// #include "menu/main_menu.h" stays a comment
#include "../../app/app.h"
#include "platform/engine.h"
