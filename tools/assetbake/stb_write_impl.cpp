// The one translation unit of the baker that compiles stb's PNG writer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
