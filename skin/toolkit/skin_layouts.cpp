/*
 * Registers the vertical and horizontal axis layouts under their skin tags.
 */
#include "skin/toolkit/skin_layouts.h"

#include "skin/toolkit/control_registry.h"

SKIN_REGISTER_CONTROL(CSkinVLayout, VerticalLayout);
SKIN_REGISTER_CONTROL(CSkinHLayout, HorizontalLayout);
