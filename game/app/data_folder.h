#pragma once
// The run's data folder made ready to be written: made when missing, private to the player
// (0700), owned through its lock for the whole run, and cleaned of the temporary files a killed
// run left behind. Only runs that write there claim it (the game, `profile --set`); tools that
// only read, or keep their data elsewhere, leave the folder alone and create nothing.
struct CliContext;

/// Claims engine::AppPaths::DataDir() for this run; the lock lives in ctx. 0, or the exit code
/// when another process owns the folder (logged, naming the folder and that process). A folder
/// that cannot be made or locked is logged and the run goes on: nothing can be written there.
int ClaimDataFolder(CliContext& ctx);
