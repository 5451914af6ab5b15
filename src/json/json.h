// The JSON module: document tree, reader, writers and pointers.
#pragma once

#include "json/pointer.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
