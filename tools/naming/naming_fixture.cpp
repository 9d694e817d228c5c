// Names the naming rule must report (marked "bad") and the given forms it must let through.
// Read by naming_rule_test.py only; never built.
namespace quendal::app {

class cQZGivenName {
public:
    void redWheel_rotate() {}
    void About_Action() {}
    void SaveLogFile() {}
    void lowerCamel() {}
    void UpperCamelMethod() {} // bad

private:
    int pDMXselectedDestinationIndex = 0;
    int cQZHandle = 0;
    int level_ = 0;
    int levelWithoutSuffix = 0; // bad
};

class lowerCamelClass { // bad
protected:
    int shared_ = 0;
    int sharedWithoutSuffix = 0; // bad
    int Upper_ = 0;              // bad
};

} // namespace quendal::app
