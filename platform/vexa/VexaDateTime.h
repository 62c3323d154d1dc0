#pragma once

// A date-time value of the data access layer. A part that is absent is -1.
struct VexaDateTime {
    short year = -1;
    signed char month = -1;
    signed char day = -1;
    signed char hour = -1;
    signed char minute = -1;
    float seconds = -1.0f;

    VexaDateTime() = default;
    VexaDateTime(short y, signed char mo, signed char d, signed char h = -1, signed char mi = -1, float s = -1.0f)
        : year(y)
        , month(mo)
        , day(d)
        , hour(h)
        , minute(mi)
        , seconds(s)
    {
    }
};
