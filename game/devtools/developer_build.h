#pragma once
// Whether this build carries the developer tools (the LR_DEVELOPER_BUILD option). The tools'
// types are registered in every build so content loads the same; outside a developer build
// each tool switches itself off when it wakes.
namespace devtools
{
#if defined(LR_DEVELOPER_BUILD) && LR_DEVELOPER_BUILD
inline constexpr bool kDeveloperBuild = true;
#else
inline constexpr bool kDeveloperBuild = false;
#endif
} // namespace devtools
