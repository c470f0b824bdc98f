#pragma once

// The public time servers the clock settings offer, the default first. Each answers the Time
// Protocol (RFC 868) on TCP port 37.

namespace platform::net {

inline constexpr const char *TimeServerPresets[] = {"time.nist.gov", "time-a-g.nist.gov",
                                                    "time-b-g.nist.gov", "time-a-wwv.nist.gov",
                                                    "utcnist.colorado.edu"};

} // namespace platform::net
