#pragma once

#include "platform/ui/Form.h"

#include <cstdint>

// The search window. Until its search run exists it only carries the last
// opened hit, which the reader reads each time it is shown.
class Tsearchf : public platform::Form {
    Q_OBJECT
public:
    Tsearchf();

    std::int32_t found_start = 0;
    std::int32_t found_len = 0;
    std::int32_t found_chapter = 0;
};

extern Tsearchf* searchf;
