#pragma once
// The player's progress: level, races played, coins, keys and first-launch time, kept in
// the encrypted save file "/save.dat" of the data folder; plus the in-memory VIP flag.
// Changes are written on the profile's next frame, one write however many values changed.
//
// A save that cannot be read (permission, I/O, far too large) is not a damaged save: the run
// plays on a temporary profile and never writes over it. Only a file that was read and does
// not decode is moved aside ("save.dat.bad.<time>", the last five kept) for a fresh profile.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/local_date_time.h"
#include "game/util/singleton.h"

class Profile : public Singleton<Profile>
{
public:
    /// The saved record; the members in this order are the order of the file's JSON.
    struct UserData
    {
        int nCoins = 0;
        int level = 1;
        int playCount = 0;
        int keyCount = 0;
        std::string firstTime;

        bool operator==(const UserData&) const = default;
    };

    /// What a JSON text yields: the record, and whether anything of the text was not
    /// taken as it stood (missing, extra, mistyped or out-of-range members).
    struct MappedData
    {
        UserData data;
        bool exact = true;
        std::string problems; ///< human-readable list when not exact
    };

    /// What is found at the save path, read without touching anything.
    struct SaveRead
    {
        enum class Status
        {
            Ok,         ///< decoded; mapped holds the record (maybe not exact)
            Missing,    ///< no file: a new player
            Unreadable, ///< there but not readable (problem says why): leave it alone
            Damaged,    ///< read, but it does not decode (problem says why)
        };
        Status status = Status::Missing;
        MappedData mapped;
        std::string problem;
        std::string bytes; ///< the file as read (Ok, Damaged)
    };

    static constexpr const char* SAVE_FILE = "/save.dat";

    Profile();

    int CoinAmount() const { return data ? data->nCoins : 0; }
    void SetCoinAmount(int v);
    int KeyAmount() const { return data ? data->keyCount : 0; }
    void SetKeyAmount(int v);
    int Level() const { return data ? data->level : 0; }
    /// The level of the running game's profile, or 0 before there is one.
    static int CurrentLevel()
    {
        const Profile* p = Instance();
        return p ? p->Level() : 0;
    }
    void SetLevel(int v);
    int PlayCount() const { return data ? data->playCount : 0; }
    void SetPlayCount(int v);
    bool VIP() const { return vip; }
    void SetVIP(bool v)
    {
        if (vip != v) vip = v;
    }
    /// firstTime as a local date-time; now when there is no record or it does not parse.
    LocalDateTime FirstOpenTime() const;

    void Initialize() { LoadLocal(); }
    void LoadLocal();
    void RequestSave() { modifed = true; }
    /// Writes the file now; false when it could not be written (the values stay in memory).
    bool SaveLocal();

    bool HasData() const { return data.has_value(); }
    /// True while this run plays on a temporary profile: the save could not be read, so it is
    /// never written over.
    bool Temporary() const { return temporary_; }
    const std::optional<UserData>& Data() const { return data; }
    /// Replaces the whole record (tools); marks it for saving.
    void SetData(const UserData& d)
    {
        data = d;
        modifed = true;
    }
    bool IsModified() const { return modifed; }
    /// Files written by this profile (the debug panel and tests watch it).
    int SaveCount() const { return saveCount_; }
    /// DataDir() + SAVE_FILE.
    static std::string SavePath();
    static std::string PassPhrase();
    /// Reads and decodes the save file at path; moves, writes and logs nothing.
    static SaveRead ReadSave(const std::string& path);

    // Record <-> JSON, as the save file holds it.
    static std::string ToJson(const UserData& d);
    /// None when the text is not a JSON object.
    static std::optional<MappedData> FromJson(std::string_view json);

    std::array<std::string, 4> skinDatas{"skin1", "skin2", "skin3", "skin4"};

protected:
    void LateUpdate() override;

private:
    std::optional<UserData> data;
    bool vip = false;
    bool modifed = false;
    bool temporary_ = false;
    bool reportedTemporary_ = false;
    int saveCount_ = 0;
};
