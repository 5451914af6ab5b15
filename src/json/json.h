// The JSON module: document tree, events, reader, writers and pointers.
#pragma once

#include "json/events.h"
#include "json/pointer.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
