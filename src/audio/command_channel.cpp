#include "audio/command_channel.h"
