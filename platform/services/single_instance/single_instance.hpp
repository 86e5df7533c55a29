#pragma once

// The single-instance service: one running instance per user, to which later
// launches hand their command line and working directory.

#include "platform/services/single_instance/claim.hpp"
#include "platform/services/single_instance/handover.hpp"
#include "platform/services/single_instance/listener.hpp"
#include "platform/services/single_instance/runtime_directory.hpp"
