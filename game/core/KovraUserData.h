#pragma once
// The encrypted user-data store: typed entries (text, int, bool, float)
// kept in the engine's settings store with keys and values enciphered by
// our own reversible byte cipher. Entries that older versions stored in
// plain form are read and taken over. Main thread only.
#include <cstdint>
#include <string>

class KovraUserData {
public:
    // Shipped values of the configuration settings userdata.key,
    // userdata.alphabet and userdata.separator, used when a setting is
    // absent or unusable.
    static const char* const SHIPPED_KEY;        // 122 lower-case letters
    static const char* const SHIPPED_ALPHABET;   // 52 letters, each case once
    static const char SHIPPED_SEPARATOR;         // one upper-case letter

    // The two key-material assets and the file they are joined into.
    static const char* const KEY_ASSET_FIRST;
    static const char* const KEY_ASSET_SECOND;
    static const char* const KEY_JOINED_FILE;

    // Sets up the key; called once at start-up before any load or save.
    // First it checks that the writable directory takes a file: when it
    // does not (a full disk), or the key material cannot be written, the
    // key cannot be built, dataFolderUnwritable is set (one log line) and
    // the store must be neither read nor written in this run.
    static void init();
    static bool dataFolderUnwritable;

    static void SaveStringData(const std::string& key, const std::string& value);
    static void SaveIntData(const std::string& key, int value);
    static void SaveBoolData(const std::string& key, bool value);
    static void SaveFloatData(const std::string& key, float value);

    static std::string LoadStringData(const std::string& key, const std::string& defaultValue);
    static int LoadIntData(const std::string& key, int defaultValue);
    static bool LoadBoolData(const std::string& key, bool defaultValue);
    static float LoadFloatData(const std::string& key, float defaultValue);

    // Inner members, public so that tests and fixtures can build and read
    // entries in the stored format.
    static std::string _raw;         // the key; 4 bytes or fewer = not set
    static std::string _alphabets;   // separators of values: positions 0..40 drawn
    static char _separator;          // the separator of entry keys

    static void _setSuperKey();      // key from the key-material assets
    static void _setKey();           // the default key
    static void _checkSuperKey();    // throws std::invalid_argument before init

    static std::string _EncryptString(const std::string& text, bool fixedSeparator);
    static std::string _DecryptString(const std::string& code);

    static std::string _EncryptInt(int value);
    static std::string _EncryptFloat(float value);
    static std::string _EncryptBool(bool value);
    static int _DecryptInt(const std::string& code);
    static float _DecryptFloat(const std::string& code);
    static bool _DecryptBool(const std::string& code);

private:
    static void loadSeparators();
    static char randomSeparator();
    static uint8_t keyByte(size_t i);
};
