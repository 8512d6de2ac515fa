/*
 * Turns a progression status into its log word; a value outside the three enumerators gives
 * "unknown".
 */
#include "platform/devices/AnalyticsSink.h"

namespace Platform {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Fail: return "fail";
        case ProgressionStatus::Complete: return "complete";
    }
    return "unknown";
}

}  // namespace Platform
