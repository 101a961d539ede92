#pragma once
// Preview pictures of the levels: placed in the race scene, it waits a frame, saves the screen
// as "Preview/Level_007.png" (the profile's level, at least three digits) and, while goNext,
// moves the profile to the next level and reloads the race scene, whose own copy of the tool
// does the same, up to the last level.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

class AutoScreenshot : public engine::Component
{
public:
    /// Moves on to the next level after each picture; false once the last level is reached.
    static inline bool goNext = true;
    /// Folder the "Preview" folder is made in; empty: the working folder.
    static inline std::string folder;
    /// Last level to capture; 0 or less: the level file's count.
    static inline int lastLevel = 0;
    /// Told of each picture: the file, whether it was written, and whether it was the last one.
    static inline std::function<void(const std::string& file, bool saved, bool last)> onCaptured;

    /// "Preview/Level_" + level with at least three digits + ".png".
    static std::string PreviewName(int level);

    void Awake() override;
    void Start() override;

    int framesToWait = 1; ///< frames drawn before the picture is taken

private:
    engine::Routine Capture();
};
