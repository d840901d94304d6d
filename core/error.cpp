// Error reporting: the English message table, the message files of the other
// languages, the safe template substituter, and raise_error.
//
// A message template is the text of a table row up to its first "|"; the
// rest names the inserts. Templates use %s %d %c %x (and %% for a literal
// percent sign). They are only ever filled by error_substitute, which turns
// every insert into text first: a template from a message file is outside
// data and must never reach printf.
#include "core/error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/interp_state.h"
#include "core/memory.h"
#include "front/tree.h"

namespace {

// One message of the built-in table. For a raised error n.s, format_texts takes the row n.0 as the
// general text and the row n.s as the detail, so a number needs its row with subnumber 0 even when
// it is raised with a subnumber.
struct MessageRow {
    std::int32_t number;
    std::int32_t subnumber;
    // The insert names are split at commas by with_insert_names, in the order of the conversions.
    // They may be literal text as well as names: the row 24.1 lists its letters ACEFILNOR there. A
    // name therefore can't contain a comma.
    const char* text;  // template, optionally "|" and the insert names
};

// In ascending order of (number, subnumber): looked up by halving.
constexpr MessageRow kMessageTable[] = {
    {0, 1, "Error %s running %s, line %d:|<value>,<source>,<linenumber>"},
    {0, 2, "Error %s in interactive trace:|<value>"},
    {0, 3, "Interactive trace.  \"Trace Off\" to end debug. ENTER to continue."},
    {2, 0, "Failure during finalization"},
    {2, 1, "Failure during finalization: %s|<description>"},
    {3, 0, "Failure during initialization"},
    {3, 1, "Failure during initialization: %s|<description>"},
    {4, 0, "Program interrupted"},
    {4, 1, "Program interrupted with HALT condition: %s|<description>"},
    {5, 0, "System resources exhausted"},
    {5, 1, "System resources exhausted: %s|<description>"},
    {6, 0, "Unmatched \"/*\" or quote"},
    {6, 1, "Unmatched comment delimiter (\"/*\")"},
    {6, 2, "Unmatched single quote (')"},
    {6, 3, "Unmatched double quote (\")"},
    {7, 0, "WHEN or OTHERWISE expected"},
    {7, 1, "SELECT on line %d requires WHEN; found \"%s\"|<linenumber>,<token>"},
    {7, 2, "SELECT on line %d requires WHEN, OTHERWISE, or END; found \"%s\"|<linenumber>,<token>"},
    {7, 3, "All WHEN expressions of SELECT on line %d are false; OTHERWISE expected|<linenumber>"},
    {8, 0, "Unexpected THEN or ELSE"},
    {8, 1, "THEN has no corresponding IF or WHEN clause"},
    {8, 2, "ELSE has no corresponding THEN clause"},
    {9, 0, "Unexpected WHEN or OTHERWISE"},
    {9, 1, "WHEN has no corresponding SELECT"},
    {9, 2, "OTHERWISE has no corresponding SELECT"},
    {10, 0, "Unexpected or unmatched END"},
    {10, 1, "END has no corresponding DO or SELECT"},
    {10, 2, "END corresponding to DO on line %d must have a symbol following that matches the control variable (or no symbol); found \"%s\"|<linenumber>,<token>"},
    {10, 3, "END corresponding to DO on line %d must not have a symbol following it because there is no control variable; found \"%s\"|<linenumber>,<token>"},
    {10, 4, "END corresponding to SELECT on line %d must not have a symbol following; found \"%s\"|<linenumber>,<token>"},
    {10, 5, "END must not immediately follow THEN"},
    {10, 6, "END must not immediately follow ELSE"},
    {11, 0, "[Control stack full]"},
    {12, 0, "[Clause > 1024 characters]"},
    {13, 0, "Invalid character in program"},
    {13, 1, "Invalid character in program \"('%x'X)\"|<hex-encoding>"},
    {14, 0, "Incomplete DO/SELECT/IF"},
    {14, 1, "DO instruction requires a matching END"},
    {14, 2, "SELECT instruction requires a matching END"},
    {14, 3, "THEN requires a following instruction"},
    {14, 4, "ELSE requires a following instruction"},
    {15, 0, "Invalid hexadecimal or binary string"},
    {15, 1, "Invalid location of blank in position %d in hexadecimal string|<position>"},
    {15, 2, "Invalid location of blank in position %d in binary string|<position>"},
    {15, 3, "Only 0-9, a-f, A-F, and blank are valid in a hexadecimal string; found \"%c\"|<char>"},
    {15, 4, "Only 0, 1, and blank are valid in a binary string; found \"%c\"|<char>"},
    {16, 0, "Label not found"},
    {16, 1, "Label \"%s\" not found|<name>"},
    {16, 2, "Cannot SIGNAL to label \"%s\" because it is inside an IF, SELECT or DO group|<name>"},
    {16, 3, "Cannot invoke label \"%s\" because it is inside an IF, SELECT or DO group|<name>"},
    {17, 0, "Unexpected PROCEDURE"},
    {17, 1, "PROCEDURE is valid only when it is the first instruction executed after an internal CALL or function invocation"},
    {18, 0, "THEN expected"},
    {18, 1, "IF keyword on line %d requires matching THEN clause; found \"%s\"|<linenumber>,<token>"},
    {18, 2, "WHEN keyword on line %d requires matching THEN clause; found \"%s\"|<linenumber>,<token>"},
    {19, 0, "String or symbol expected"},
    {19, 1, "String or symbol expected after ADDRESS keyword; found \"%s\"|<token>"},
    {19, 2, "String or symbol expected after CALL keyword; found \"%s\"|<token>"},
    {19, 3, "String or symbol expected after NAME keyword; found \"%s\"|<token>"},
    {19, 4, "String or symbol expected after SIGNAL keyword; found \"%s\"|<token>"},
    {19, 6, "String or symbol expected after TRACE keyword; found \"%s\"|<token>"},
    {19, 7, "Symbol expected in parsing pattern; found \"%s\"|<token>"},
    {20, 0, "Name expected"},
    {20, 1, "Name required; found \"%s\"|<token>"},
    {20, 2, "Found \"%s\" where only a name is valid|<token>"},
    {21, 0, "Invalid data on end of clause"},
    {21, 1, "The clause ended at an unexpected token; found \"%s\"|<token>"},
    {22, 0, "Invalid character string"},
    {22, 1, "Invalid character string '%s'X|<hex-encoding>"},
    {23, 0, "Invalid data string"},
    {23, 1, "Invalid data string '%s'X|<hex-encoding>"},
    {24, 0, "Invalid TRACE request"},
    {24, 1, "TRACE request letter must be one of \"%s\"; found \"%c\"|ACEFILNOR,<value>"},
    {25, 0, "Invalid sub-keyword found"},
    {25, 1, "CALL ON must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 2, "CALL OFF must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 3, "SIGNAL ON must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 4, "SIGNAL OFF must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 5, "ADDRESS WITH must be followed by one of the keywords INPUT, OUTPUT or ERROR; found \"%s\"|<token>"},
    {25, 6, "INPUT must be followed by one of the keywords STREAM, STEM, LIFO, FIFO or NORMAL; found \"%s\"|<token>"},
    {25, 7, "OUTPUT must be followed by one of the keywords STREAM, STEM, LIFO, FIFO, APPEND, REPLACE or NORMAL; found \"%s\"|<token>"},
    {25, 8, "APPEND must be followed by one of the keywords STREAM, STEM, LIFO or FIFO; found \"%s\"|<token>"},
    {25, 9, "REPLACE must be followed by one of the keywords STREAM, STEM, LIFO or FIFO; found \"%s\"|<token>"},
    {25, 11, "NUMERIC FORM must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 12, "PARSE must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 13, "UPPER must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 14, "ERROR must be followed by one of the keywords STREAM, STEM, LIFO, FIFO, APPEND, REPLACE or NORMAL; found \"%s\"|<token>"},
    {25, 15, "NUMERIC must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 16, "FOREVER must be followed by one of the keywords %s; found \"%s\"|<keywords>,<token>"},
    {25, 17, "PROCEDURE must be followed by the keyword EXPOSE or nothing; found \"%s\"|<token>"},
    {26, 0, "Invalid whole number"},
    {26, 1, "Whole numbers must fit within current DIGITS setting(%d); found \"%s\"|<value>,<value>"},
    {26, 2, "Value of repetition count expression in DO instruction must be zero or a positive whole number; found \"%s\"|<value>"},
    {26, 3, "Value of FOR expression in DO instruction must be zero or a positive whole number; found \"%s\"|<value>"},
    {26, 4, "Positional parameter of parsing template must be a whole number; found \"%s\"|<value>"},
    {26, 5, "NUMERIC DIGITS value must be zero or a positive whole number; found \"%s\"|<value>"},
    {26, 6, "NUMERIC FUZZ value must be zero or a positive whole number; found \"%s\"|<value>"},
    {26, 7, "Number used in TRACE setting must be a whole number; found \"%s\"|<value>"},
    {26, 8, "Operand to right of power operator (\"**\") must be a whole number; found \"%s\"|<value>"},
    {26, 11, "Result of %s %% %s operation would need exponential notation at current NUMERIC DIGITS %d|<value>,<value>,<value>"},
    {26, 12, "Result of %% operation used for %s // %s operation would need exponential notation at current NUMERIC DIGITS %d|<value>,<value>,<value>"},
    {27, 0, "Invalid DO syntax"},
    {27, 1, "Invalid use of keyword \"%s\" in DO clause|<token>"},
    {28, 0, "Invalid LEAVE or ITERATE"},
    {28, 1, "LEAVE is valid only within a repetitive DO loop"},
    {28, 2, "ITERATE is valid only within a repetitive DO loop"},
    {28, 3, "Symbol following LEAVE (\"%s\") must either match control variable of a current DO loop or be omitted|<token>"},
    {28, 4, "Symbol following ITERATE (\"%s\") must either match control variable of a current DO loop or be omitted|<token>"},
    {29, 0, "Environment name too long"},
    {29, 1, "Environment name exceeds %d characters; found \"%s\"|#Limit_EnvironmentName,<name>"},
    {30, 0, "Name or string too long"},
    {30, 1, "Name exceeds %d characters|#Limit_Name"},
    {30, 2, "Literal string exceeds %d characters|#Limit_Literal"},
    {31, 0, "Name starts with number or \".\""},
    {31, 1, "A value cannot be assigned to a number; found \"%s\"|<token>"},
    {31, 2, "Variable symbol must not start with a number; found \"%s\"|<token>"},
    {31, 3, "Variable symbol must not start with a \".\"; found \"%s\"|<token>"},
    {32, 0, "[Invalid use of stem]"},
    {33, 0, "Invalid expression result"},
    {33, 1, "Value of NUMERIC DIGITS \"%d\" must exceed value of NUMERIC FUZZ \"(%d)\"|<value>,<value>"},
    {33, 2, "Value of NUMERIC DIGITS \"%d\" must not exceed %d|<value>,#Limit_Digits"},
    {33, 3, "Result of expression following NUMERIC FORM must start with \"E\" or \"S\"; found \"%s\"|<value>"},
    {34, 0, "Logical value not \"0\" or \"1\""},
    {34, 1, "Value of expression following IF keyword must be exactly \"0\" or \"1\"; found \"%s\"|<value>"},
    {34, 2, "Value of expression following WHEN keyword must be exactly \"0\" or \"1\"; found \"%s\"|<value>"},
    {34, 3, "Value of expression following WHILE keyword must be exactly \"0\" or \"1\"; found \"%s\"|<value>"},
    {34, 4, "Value of expression following UNTIL keyword must be exactly \"0\" or \"1\"; found \"%s\"|<value>"},
    {34, 5, "Value of expression to left of logical operator \"%s\" must be exactly \"0\" or \"1\"; found \"%s\"|<operator>,<value>"},
    {34, 6, "Value of expression to right of logical operator \"%s\" must be exactly \"0\" or \"1\"; found \"%s\"|<operator>,<value>"},
    {35, 0, "Invalid expression"},
    {35, 1, "Invalid expression detected at \"%s\"|<token>"},
    {36, 0, "Unmatched \"(\" in expression"},
    {37, 0, "Unexpected \",\" or \")\""},
    {37, 1, "Unexpected \",\""},
    {37, 2, "Unmatched \")\" in expression"},
    {38, 0, "Invalid template or pattern"},
    {38, 1, "Invalid parsing template detected at \"%s\"|<token>"},
    {38, 2, "Invalid parsing position detected at \"%s\"|<token>"},
    {38, 3, "PARSE VALUE instruction requires WITH keyword"},
    {39, 0, "[Evaluation stack overflow]"},
    {40, 0, "Incorrect call to routine"},
    {40, 1, "External routine \"%s\" failed|<name>"},
    {40, 3, "Not enough arguments in invocation of \"%s\"; minimum expected is %d|<bif>,<argnumber>"},
    {40, 4, "Too many arguments in invocation of \"%s\"; maximum expected is %d|<bif>,<argnumber>"},
    {40, 5, "Missing argument in invocation of \"%s\"; argument %d is required|<bif>,<argnumber>"},
    {40, 9, "%s argument %d exponent exceeds %d digits; found \"%s\"|<bif>,<argnumber>,#Limit_ExponentDigits,<value>"},
    {40, 11, "%s argument %d must be a number; found \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 12, "%s argument %d must be a whole number; found \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 13, "%s argument %d must be zero or positive; found \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 14, "%s argument %d must be positive; found \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 17, "%s argument 1, must have an integer part in the range 0:90 and a decimal part no larger than .9; found \"%s\"|<bif>,<value>"},
    {40, 18, "%s conversion must have a year in the range 0001 to 9999|<bif>"},
    {40, 19, "%s argument 2, \"%s\", is not in the format described by argument 3, \"%s\"|<bif>,<value>,<value>"},
    {40, 21, "%s argument %d must not be null|<bif>,<argnumber>"},
    {40, 23, "%s argument %d must be a single character; found \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 24, "%s argument 1 must be a binary string; found \"%s\"|<bif>,<value>"},
    {40, 25, "%s argument 1 must be a hexadecimal string; found \"%s\"|<bif>,<value>"},
    {40, 26, "%s argument 1 must be a valid symbol; found \"%s\"|<bif>,<value>"},
    {40, 27, "%s argument 1, must be a valid stream name; found \"%s\"|<bif>,<value>"},
    {40, 28, "%s argument %d, option must start with one of \"%s\"; found \"%s\"|<bif>,<argnumber>,<optionslist>,<value>"},
    {40, 29, "%s conversion to format \"%s\" is not allowed|<bif>,<value>"},
    {40, 31, "%s argument 1 (\"%d\") must not exceed 100000|<bif>,<value>"},
    {40, 32, "%s the difference between argument 1 (\"%d\") and argument 2 (\"%d\") must not exceed 100000|<bif>,<value>,<value>"},
    {40, 33, "%s argument 1 (\"%d\") must be less than or equal to argument 2 (\"%d\")|<bif>,<value>,<value>"},
    {40, 34, "%s argument 1 (\"%d\") must be less than or equal to the number of lines in the program (%d)|<bif>,<value>,<sourceline()>"},
    {40, 35, "%s argument 1 cannot be expressed as a whole number; found \"%s\"|<bif>,<value>"},
    {40, 36, "%s argument 1 must be a name of a variable in the pool; found \"%s\"|<bif>,<value>"},
    {40, 37, "%s argument 3 must be the name of a pool; found \"%s\"|<bif>,<value>"},
    {40, 38, "%s argument %d is not large enough to format \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 39, "%s argument 3 is not zero or one; found \"%s\"|<bif>,<value>"},
    {40, 41, "%s argument %d must be within the bounds of the stream; found \"%s\"|<bif>,<argnumber>,<value>"},
    {40, 42, "%s argument 1; cannot position on this stream; found \"%s\"|<bif>,<value>"},
    {40, 914, "[%s argument %d, must be one of \"%s\"; found \"%s\"]|<bif>,<argnumber>,<optionslist>,<value>"},
    {40, 920, "[%s: low-level stream I/O error; %s]|<bif>,<description>"},
    {40, 921, "[%s argument %d, stream positioning mode \"%s\"; incompatible with stream open mode]|<bif>,<argnumber>,<value>"},
    {40, 922, "[%s argument %d, too few sub-commands; minimum expected is %d; found %d]|<bif>,<argnumber>,<value>,<value>"},
    {40, 923, "[%s argument %d, too many sub-commands; maximum expected is %d; found %d]|<bif>,<argnumber>,<value>,<value>"},
    {40, 924, "[%s argument %d, invalid positional specification; expecting one of \"%s\"; found \"%s\"]|<bif>,<argnumber>,<value>,<value>"},
    {40, 930, "[RXQUEUE, function TIMEOUT, expecting a whole number between 0 and %d; found \"%s\"]|<value>,<value>"},
    {40, 980, "Unexpected input, either unknown type or illegal data%s%s|: ,<location>"},
    {40, 981, "Number out of the allowed range%s%s|: ,<location>"},
    {40, 982, "String too big for the defined buffer%s%s|: ,<location>"},
    {40, 983, "Illegal combination of type/size%s%s|: ,<location>"},
    {40, 984, "Unsupported number like NAN, +INF, -INF%s%s|: ,<location>"},
    {40, 985, "Structure too complex for static internal buffer%s%s|: ,<location>"},
    {40, 986, "An element of the structure is missing%s%s|: ,<location>"},
    {40, 987, "A value of the structure is missing%s%s|: ,<location>"},
    {40, 988, "The name or part of the name is illegal for the interpreter%s%s|: ,<location>"},
    {40, 989, "A problem raises at the interface between Tolmar and GCI%s%s|: ,<location>"},
    {40, 990, "The type won't fit the requirements for basic types (arguments/return value)%s%s|: ,<location>"},
    {40, 991, "The number of arguments is wrong or an argument is missing%s%s|: ,<location>"},
    {40, 992, "GCI's internal stack for arguments got an overflow%s%s|: ,<location>"},
    {40, 993, "GCI counted too many nested LIKE containers%s%s|: ,<location>"},
    {41, 0, "Bad arithmetic conversion"},
    {41, 1, "Non-numeric value (\"%s\") to left of arithmetic operation \"%s\"|<value>,<operator>"},
    {41, 2, "Non-numeric value (\"%s\") to right of arithmetic operation \"%s\"|<value>,<operator>"},
    {41, 3, "Non-numeric value (\"%s\") used with prefix operator \"%s\"|<value>,<operator>"},
    {41, 4, "Value of TO expression in DO instruction must be numeric; found \"%s\"|<value>"},
    {41, 5, "Value of BY expression in DO instruction must be numeric; found \"%s\"|<value>"},
    {41, 6, "Value of control variable expression of DO instruction must be numeric; found \"%s\"|<value>"},
    {41, 7, "Exponent exceeds %d digits; found \"%s\"|#Limit_ExponentDigits,<value>"},
    {42, 0, "Arithmetic overflow/underflow"},
    {42, 1, "Arithmetic overflow detected at \"%s %s %s\"; exponent of result requires more than %d digits|<value>,<operator>,<value>,#Limit_ExponentDigits"},
    {42, 2, "Arithmetic underflow detected at \"%s %s %s\"; exponent of result requires more than %d digits|<value>,<operator>,<value>,#Limit_ExponentDigits"},
    {42, 3, "Arithmetic overflow; divisor must not be zero"},
    {43, 0, "Routine not found"},
    {43, 1, "Could not find routine \"%s\"|<name>"},
    {44, 0, "Function did not return data"},
    {44, 1, "No data returned from function \"%s\"|<name>"},
    {45, 0, "No data specified on function RETURN"},
    {45, 1, "Data expected on RETURN instruction because routine \"%s\" was called as a function|<name>"},
    {46, 0, "Invalid variable reference"},
    {46, 1, "Extra token (\"%s\") found in variable reference; \")\" expected|<token>"},
    {47, 0, "Unexpected label"},
    {47, 1, "INTERPRET data must not contain labels; found \"%s\"|<name>"},
    {48, 0, "Failure in system service"},
    {48, 1, "Failure in system service: %s|<description>"},
    {48, 920, "Low-level stream I/O error: %s %s: %s|<description>,<stream>,<description>"},
    {49, 0, "Interpretation Error"},
    {49, 1, "Interpretation Error: Failed in %s, line %d: \"%s\". Please report error!|<module>,<linenumber>,<description>"},
    {50, 0, "Unrecognized reserved symbol"},
    {50, 1, "Unrecognized reserved symbol \"%s\"|<token>"},
    {51, 0, "Invalid function name"},
    {51, 1, "Unquoted function names must not end in a period; found \"%s\"|<token>"},
    {52, 0, "Result returned by \"%s\" is longer than %d characters|<name>,#Limit_String"},
    {53, 0, "Invalid option"},
    {53, 1, "String or symbol expected after STREAM keyword; found \"%s\"|<token>"},
    {53, 2, "Variable reference expected after STEM keyword; found \"%s\"|<token>"},
    {53, 3, "Argument to STEM must have one period, as its last character; found \"%s\"|<name>"},
    {53, 100, "String or symbol expected after LIFO keyword; found \"%s\"|<token>"},
    {53, 101, "String or symbol expected after FIFO keyword; found \"%s\"|<token>"},
    {54, 0, "Invalid STEM value"},
    {54, 1, "For this STEM APPEND, the value of \"%s\" must be a count of lines; found \"%s\"|<name>,<value>"},
    {60, 0, "[Can't rewind transient file]"},
    {61, 0, "[Improper seek operation on file]"},
    {64, 0, "[Syntax error while parsing]"},
    {64, 1, "[Syntax error at line %d]|<linenumber>"},
    {64, 2, "[General syntax error at line %d, column %d]|<linenumber>,<columnnumber>"},
    {90, 0, "[Non-ANSI feature used with \"OPTIONS STRICT_ANSI\"]"},
    {90, 1, "[%s is a Tolmar extension BIF]|<bif>"},
    {90, 2, "[%s is a Tolmar extension instruction]|<token>"},
    {90, 3, "[%s argument %d, option must start with one of \"%s\" with \"OPTIONS STRICT_ANSI\"; found \"%s\"; a Tolmar extension]|<bif>,<argnumber>,<optionslist>,<value>"},
    {93, 0, "[Incorrect call to routine]"},
    {93, 1, "[STREAM command %s must be followed by one of \"%s\"; found \"%s\"]|<token>,<value>,<value>"},
    {93, 3, "[STREAM command must be one of \"%s\"; found \"%s\"]|<value>,<value>"},
    {94, 0, "[External queue interface error]"},
    {94, 1, "[External queue timed out]"},
    {94, 99, "[Internal error with external queue interface: %d \"%s\"]|<description>,<systemerror>"},
    {94, 100, "[General system error with external queue interface. %s. %s]|<description>,<systemerror>"},
    {94, 101, "[Error connecting to %s on port %d: \"%s\"]|<machine>,<portnumber>,<systemerror>"},
    {94, 102, "[Unable to obtain IP address for %s]|<machine>"},
    {94, 103, "[Invalid format for server in specified queue name: \"%s\"]|<queuename>"},
    {94, 104, "[Invalid format for queue name: \"%s\"]|<queuename>"},
    {94, 105, "[Unable to start Windows Socket interface: %s]|<systemerror>"},
    {94, 106, "[Maximum number of external queues exceeded: %d]|<maxqueues>"},
    {94, 107, "[Error occured reading socket: %s]|<systemerror>"},
    {94, 108, "[Invalid switch passed. Must be one of \"%s\"]|<switch>"},
    {94, 109, "[Queue \"%s\" not found]|<queuename>"},
    {94, 110, "[%s invalid for external queues]|<bif>"},
    {94, 111, "[RXQUEUE function %s invalid for internal queues]|<functionname>"},
    {95, 0, "[Restricted feature used in \"safe\" mode]"},
    {95, 1, "[%s invalid in \"safe\" mode]|<token>"},
    {95, 2, "[%s argument %d invalid in \"safe\" mode]|<bif>,<argnumber>"},
    {95, 3, "[%s argument %d: \"%s\", invalid in \"safe\" mode]|<bif>,<argnumber>,<token>"},
    {95, 4, "[STREAM argument 3: Opening files for WRITE access invalid in \"safe\" mode]"},
    {95, 5, "[Running external commands invalid in \"safe\" mode]"},
    {100, 0, "[Unknown filesystem error]"},
};
// This count is also part of the message file format: it fixes the size of the index, the start of
// the texts and the count word a file must carry. Adding or removing a row makes files with the
// former count fail with the wrong-count text.
constexpr int kMessageCount = static_cast<int>(sizeof kMessageTable / sizeof kMessageTable[0]);
static_assert(kMessageCount == 267, "the message table has 267 rows");

// The language codes; index 0 (English) is the built-in table.
constexpr const char* kLanguageCodes[] = {"en", "de", "es", "no", "pt", "pl", "sv", "tr"};
// Must equal the number of codes above and of columns in kFixedTexts, because a language index
// found in one is used directly in the other.
constexpr int kLanguageCount = 8;

// The fixed texts of every language (UTF-8).
enum FixedText : int {
    // The values are the row indexes of kFixedTexts, so a new text must be added at the same place
    // in both.
    kHeaderWithLine, kDetailLine, kHeaderNoLine,
    kCannotOpen, kWrongCount, kCannotRead, kTextMissing, kCorrupt,
};
// Indexed first by FixedText, then by language. Each translation must take its inserts in the same
// order as the English text, since error_substitute hands them out strictly from left to right.
// The form %.*s takes one insert here, not the length and pointer that printf would expect.
constexpr const char* kFixedTexts[8][kLanguageCount] = {
    // Header with line
    {"Error %d running \"%.*s\", line %d: %.*s",
     "Fehler %d während des Ausführens von \"%.*s\", Zeile %d: %.*s",
     "Error %d ejecutando \"%.*s\" línea %d: %.*s",
     "Feil %d under kjøring av \"%.*s\" linje %d: %.*s",
     "Erro %d ao executar \"%.*s\", linha %d: %.*s",
     "Błąd %d podczas działania \"%.*s\", linia %d: %.*s",
     "Fel %d under körning av \"%.*s\", rad %d: %.*s",
     "%d hatasi \"%.*s\" calisiyorken %d numarali satirda olustu: %.*s"},
    // Detail line
    {"Error %d.%d: %.*s",
     "Fehler %d.%d: %.*s",
     "Error %d.%d: %.*s",
     "Feil %d.%d: %.*s",
     "Erro %d.%d: %.*s",
     "Błąd %d.%d: %.*s",
     "Fel %d.%d: %.*s",
     "Hata %d.%d: %.*s"},
    // Header without line
    {"Error %d running \"%.*s\": %.*s",
     "Fehler %d während des Ausführens von \"%.*s\": %.*s",
     "Error %d ejecutando \"%.*s\": %.*s",
     "Feil %d under kjøring av \"%.*s\": %.*s",
     "Erro %d ao executar \"%.*s\": %.*s",
     "Błąd %d podczas działania \"%.*s\": %.*s",
     "Fel %d under körning av \"%.*s\": %.*s",
     "%d hatasi \"%.*s\" calisiyorken olustu: %.*s"},
    // Cannot open
    {"Unable to open language file: %s",
     "Kann die sprachspezifische Datei nicht öffnen: %s",
     "Incapaz de abrir el fichero de lenguaje: %s",
     "Ikke i stand til å åpne språkfil: %s",
     "nao eh possivel abrir arquivo de linguagem: %s",
     "Nie można otworzyć pliku języka: %s",
     "Kan inte öppna språkfilen: %s",
     "Dil dosyasinin acilmasinda hata ile karsilasildi: %s"},
    // Wrong count
    {"Incorrect number of messages in language file: %s",
     "Ungültige Anzahl von Meldungen in der sprachspezifischen Datei: %s",
     "Número incorrecto de mensajes en el fichero de lenguaje: %s",
     "Uriktig antall meldinger i språkfil: %s",
     "numero incorreto de mensagens no arquivo de linguagem: %s",
     "Niepoprawna liczba komunikatów w pliku języka: %s",
     "Felaktigt antal meddelanden i språkfilen: %s",
     "Dil dosyasindaki iletilerin sayisinda yanlislik var: %s"},
    // Cannot read
    {"Unable to read from language file: %s",
     "Kann von der sprachspezifischen Datei nicht lesen: %s",
     "Incapaz de leer el fichero de lenguaje: %s",
     "Ikke i stand til å lese fra språkfil: %s",
     "nao eh possivel ler o arquivo de linguagem: %s",
     "Nie można czytać z pliku języka: %s",
     "Kan inte läsa från språkfilen: %s",
     "Dil dosyasinin okunmasinda hata ile karsilasildi: %s"},
    // Text missing
    {"Text missing from language file: %s.mtb",
     "Text fehlt in der sprachspezifischen Datei: %s.mtb",
     "Falta el texto del fichero de lenguaje: %s.mtb",
     "tekst mangler i språkfil: %s.mtb",
     "falta texto no arquivo de linguagem: %s.mtb",
     "Brakuje tekstu w pliku języka: %s.mtb",
     "Text saknas i språkfilen: %s.mtb",
     "Dil dosyasinda eksik metin var: %s.mtb"},
    // Corrupt
    {"Language file: %s.mtb is corrupt",
     "Sprachspezifische Datei %s.mtb ist beschädigt",
     "Fichero de lenguaje: %s.mtb está corrupto",
     "språkfil: %s.mtb er ødelagt",
     "arquivo de linguagem: %s.mtb estah corrompido",
     "Plik języka: %s.mtb jest zniekształcony",
     "Språkfilen: %s.mtb är skadad",
     "%s.mtb ismindeki dil dosyasinda kirilma hatasi var"},
};

// A message file: count word, a second word, the index, then the texts.
constexpr std::int64_t kIndexEntrySize = 16;
constexpr std::int64_t kFileHeaderSize = 8;
// With 267 rows of 16 bytes after the 8 header bytes, the texts start at 8 + 267 * 16 = 4280.
// index_is_sound rejects a smaller offset, so no text can overlap the header or the index.
constexpr std::int64_t kTextsStart = kFileHeaderSize + kMessageCount * kIndexEntrySize;
// Bounds the memory that a single index entry can ask for when its text is read.
constexpr std::int64_t kMaxFileText = 65536;

// One index entry as decoded from four consecutive little-endian words. The offset counts from the
// start of the file, not from the start of the texts. The values come from outside and may be
// negative until index_is_sound has passed them.
struct IndexEntry {
    std::int32_t number;
    std::int32_t subnumber;
    std::int32_t length;
    std::int32_t offset;
};

// Room for "-2147483648".
constexpr std::int64_t kExitTextSize = 12;

// The longest TOLMAR_LANG_DIR accepted (longer cannot name a file anyway).
constexpr std::size_t kMaxLangDir = PATH_MAX;

}  // namespace

// The error state of one interpreter.
struct ErrorState {
    // Also the sign that loading succeeded: it is set last in open_message_file, and while it is 0
    // lookup tries to load again.
    std::int32_t loaded_count = 0;     // index entries of the open message file; 0: none
    // Can be other than 0 while no file is loaded: after a failed load the fixed texts still
    // appear in the chosen language, while the messages themselves come from the English table.
    int language = 0;                  // index into kLanguageCodes
    std::FILE* message_file = nullptr; // open while loaded_count != 0
    IndexEntry index[kMessageCount] = {};
    int nesting = 0;                   // raise_error calls formatting a message now
    // Made in advance so that ending on exhausted memory needs no new string. end_after_error
    // moves it into the program's result, after which it is empty until report_error makes
    // another.
    StrPtr exit_text;                  // ready for the negated error number (the program's result)

    ~ErrorState() {
        if (message_file) std::fclose(message_file);
    }
};

template <>
void Owned<ErrorState>::operator()(ErrorState* p) const { delete p; }

namespace {

// ---- The built-in table ----

const MessageRow* find_row(int n, int s) {
    // Finds the first row not below (n, s), over the half-open range from lo to hi. The pair found
    // must then be compared for equality, because a missing pair such as 19.5 stops at the next
    // row, 19.6.
    const MessageRow* lo = kMessageTable;
    const MessageRow* hi = kMessageTable + kMessageCount;
    while (lo < hi) {
        const MessageRow* mid = lo + (hi - lo) / 2;
        if (mid->number < n || (mid->number == n && mid->subnumber < s)) lo = mid + 1;
        else hi = mid;
    }
    // The end test must come first: for a pair above the last row, lo points past the table and
    // can't be read.
    if (lo != kMessageTable + kMessageCount && lo->number == n && lo->subnumber == s) return lo;
    return nullptr;
}

// Cuts at the first bar, so a template can't contain a literal "|". Text without a bar is returned
// whole. The result is a view into the argument and lives no longer than it.
std::string_view template_part(std::string_view text) {
    std::size_t bar = text.find('|');
    return bar == std::string_view::npos ? text : text.substr(0, bar);
}

// ---- Rendering inserts ----

void append_decimal(std::string& out, std::int64_t v) {
    char buf[32];
    char* p = buf + sizeof buf;
    // Negating after the cast to unsigned is defined for the smallest 64-bit value too, whose
    // positive counterpart doesn't fit in a signed one.
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // The digits are produced from the lowest up and written backwards from the end of buf. The
    // loop runs at least once, so 0 gives "0"; for -40 it writes 0, then 4, and the sign goes in
    // front afterwards.
    do { *--p = static_cast<char>('0' + u % 10); u /= 10; } while (u);
    if (v < 0) *--p = '-';
    out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

void append_hex(std::string& out, std::uint64_t u) {
    static const char digits[] = "0123456789abcdef";
    char buf[32];
    char* p = buf + sizeof buf;
    // Writes without leading zeros and at least one digit: 10 gives "a" and 0 gives "0". Sixteen
    // digits are the most a 64-bit value needs, so buf has room to spare.
    do { *--p = digits[u & 15]; u >>= 4; } while (u);
    out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

// Appends an insert as the conversion `letter` shows it.
void append_insert(std::string& out, const ErrorInsert& in, char letter) {
    // The kind of the insert decides first and the letter only refines it, so a mismatch between
    // template and insert yields readable text instead of a misread argument. Text ignores the
    // letter altogether.
    switch (in.kind) {
    case ErrorInsert::kText:
        out.append(in.text);
        break;
    case ErrorInsert::kNumber:
        // A negative number under %x is shown as 32 bits, so -1 gives "ffffffff" and not sixteen
        // digits. Under %s and %.*s a number is written in decimal, as under %d.
        if (letter == 'c') out.push_back(static_cast<char>(in.number));
        else if (letter == 'x')
            append_hex(out, in.number < 0 ? static_cast<std::uint32_t>(in.number)
                                          : static_cast<std::uint64_t>(in.number));
        else append_decimal(out, in.number);
        break;
    case ErrorInsert::kChar:
        // The cast to unsigned char keeps bytes from 128 up positive where char is signed: the
        // byte E9 shows as 233 or "e9", not as a negative number.
        if (letter == 'd') append_decimal(out, static_cast<unsigned char>(in.ch));
        else if (letter == 'x') append_hex(out, static_cast<unsigned char>(in.ch));
        else out.push_back(in.ch);
        break;
    }
}

// Reads the conversion at tmpl[i] (a '%'). Returns its letter ('s', 'd',
// 'c', 'x', '*' for %.*s), '%' for "%%", or 0 for anything else; *len is the
// length of the sequence.
char conversion_at(std::string_view tmpl, std::size_t i, std::size_t* len) {
    // A percent sign at the very end reads as followed by a null character, which falls to the
    // default case and is reported as no conversion.
    char c = i + 1 < tmpl.size() ? tmpl[i + 1] : '\0';
    switch (c) {
    case '%': case 's': case 'd': case 'c': case 'x':
        *len = 2;
        return c;
    case '.':
        // Only the exact four characters "%.*s" count. For anything else, such as "%.3s", the
        // length is 1: the caller takes the percent sign alone and goes on with the rest as plain
        // text.
        if (tmpl.substr(i, 4) == "%.*s") { *len = 4; return '*'; }
        break;
    default:
        break;
    }
    *len = 1;
    return 0;
}

// ---- Message files ----

std::uint32_t read_le32(const unsigned char* p) {
    // Assembled byte by byte, so the file reads the same whatever the byte order or alignment
    // rules of the machine. The casts come before the shifts because a byte promoted to int and
    // shifted by 24 could overflow.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string fixed_text(int language, FixedText which, std::string_view insert) {
    // A path or code given as insert is copied as text and not scanned again, so percent signs in
    // a directory name do no harm to the template.
    return error_substitute(kFixedTexts[which][language], {insert});
}

// Resets the count together with the handle, so that lookup does not search an index whose file is
// closed. The language stays as it is, because the caller still builds its problem text with it.
void close_message_file(ErrorState& st) {
    if (st.message_file) std::fclose(st.message_file);
    st.message_file = nullptr;
    st.loaded_count = 0;
}

// The index must describe texts that lie inside the file, in order.
bool index_is_sound(const IndexEntry* index, std::int64_t file_size) {
    for (int i = 0; i < kMessageCount; ++i) {
        const IndexEntry& e = index[i];
        std::int64_t len = e.length, off = e.offset;
        // The sum is formed in 64 bits, so a large offset plus length can't wrap round and pass
        // the test. Negative offsets fail the comparison with kTextsStart.
        if (len < 0 || len > kMaxFileText || off < kTextsStart || off + len > file_size) return false;
        if (i > 0) {
            const IndexEntry& p = index[i - 1];
            // Strictly ascending pairs are required: read_file_text looks up by halving and would
            // miss entries in an unsorted index. Duplicates are refused as well.
            if (p.number > e.number || (p.number == e.number && p.subnumber >= e.subnumber))
                return false;
        }
    }
    return true;
}

// Every text must take the conversions of its English row, in order: a
// translation that does not would mix up or misread the inserts.
bool templates_are_sound(std::FILE* f, const IndexEntry* index) {
    // Run after index_is_sound, whose limits make the resize below acceptable: each length is then
    // between 0 and kMaxFileText.
    std::string text;
    for (int i = 0; i < kMessageCount; ++i) {
        const IndexEntry& e = index[i];
        text.resize(static_cast<std::size_t>(e.length));
        if (std::fseek(f, e.offset, SEEK_SET) != 0 || std::fread(text.data(), 1, text.size(), f) != text.size())
            return false;
        // A pair with no English row gives an empty text here, so its translation passes only if
        // it has no conversions either.
        std::string_view english = template_part(error_english_text(e.number, e.subnumber));
        // Compares the sequences of letters, not the wording. For the row 40.3 both sides must
        // give "sd"; a translation that puts the number before the name gives "ds" and the whole
        // file is refused.
        if (error_conversions(template_part(text)) != error_conversions(english)) return false;
    }
    return true;
}

// Opens and checks the message file of st.language. Returns "" or the problem.
std::string open_message_file(ErrorState& st, std::string_view dir) {
    const char* code = kLanguageCodes[st.language];
    std::string path(dir);
    // An empty directory becomes "/" here. The directory "/a" and the code "de" give "/a/de.mtb".
    if (path.empty() || path.back() != '/') path.push_back('/');
    path += code;
    path += ".mtb";
    std::FILE* f = files_open_regular(path);
    if (!f) return fixed_text(st.language, kCannotOpen, path);
    // Stored at once, so that from here on close_message_file and the destructor of ErrorState
    // take care of the handle.
    st.message_file = f;
    unsigned char head[kFileHeaderSize];
    if (std::fread(head, 1, sizeof head, f) != sizeof head) {
        close_message_file(st);
        return fixed_text(st.language, kCannotRead, path);
    }
    // Tested before the index is read, because the size of the index is fixed by kMessageCount and
    // a file with another count would be read out of step.
    if (read_le32(head) != static_cast<std::uint32_t>(kMessageCount)) {
        close_message_file(st);
        return fixed_text(st.language, kWrongCount, path);
    }
    unsigned char raw[kMessageCount * kIndexEntrySize];
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) {
        close_message_file(st);
        return fixed_text(st.language, kCannotRead, path);
    }
    for (int i = 0; i < kMessageCount; ++i) {
        const unsigned char* p = raw + i * kIndexEntrySize;
        st.index[i] = {static_cast<std::int32_t>(read_le32(p)), static_cast<std::int32_t>(read_le32(p + 4)),
                       static_cast<std::int32_t>(read_le32(p + 8)), static_cast<std::int32_t>(read_le32(p + 12))};
    }
    struct stat sb;
    // The order matters: the size must be known before the index can be checked, and the index
    // must be sound before any text is read by its lengths and offsets.
    if (fstat(fileno(f), &sb) != 0 || !index_is_sound(st.index, static_cast<std::int64_t>(sb.st_size)) ||
        !templates_are_sound(f, st.index)) {
        close_message_file(st);
        return fixed_text(st.language, kCorrupt, code);
    }
    // Set only after all checks have passed, since a count other than 0 is what lets lookup read
    // from the file.
    st.loaded_count = kMessageCount;
    return {};
}

// Loads the message file when none is loaded. Returns "" or the problem.
std::string load_messages(ErrorState& st) {
    // Starts from English, so an unset variable or an unknown code leaves no language from an
    // earlier attempt. With English chosen nothing is loaded, the count stays 0, and the next
    // lookup reads the environment again.
    st.language = 0;
    const char* lang = std::getenv("TOLMAR_LANG");
    if (lang == nullptr || *lang == '\0') return {};
    std::string_view code(lang);
    // Only the part before the first comma counts: "de,x" selects "de". Without a comma, find
    // returns npos and substr keeps the whole value.
    code = code.substr(0, code.find(','));
    int index = error_language_index(code);
    if (index < 0) return error_substitute("Unsupported native language \"%s\"", {code});
    // Set before the directory is examined, so that the texts about a file that can't be opened or
    // read appear in the language asked for.
    st.language = index;
    if (index == 0) return {};
    const char* dir = std::getenv("TOLMAR_LANG_DIR");
    if (dir == nullptr || *dir == '\0')
        return "Unable to determine where Tolmar language files (*.mtb) are located. Set TOLMAR_LANG_DIR.";
    if (std::strlen(dir) > kMaxLangDir)
        return error_substitute("Length of \"%s\" exceeds the path's maximum", {dir});
    return open_message_file(st, dir);
}

// Reads the text of n.s from the open message file into *text. Returns ""
// or the problem.
std::string read_file_text(ErrorState& st, int n, int s, std::string* text) {
    const IndexEntry* lo = st.index;
    const IndexEntry* hi = st.index + st.loaded_count;
    while (lo < hi) {
        const IndexEntry* mid = lo + (hi - lo) / 2;
        if (mid->number < n || (mid->number == n && mid->subnumber < s)) lo = mid + 1;
        else hi = mid;
    }
    const char* code = kLanguageCodes[st.language];
    // The end test guards the two comparisons after it, as in the search of the built-in table. A
    // file can lack a pair, since its index is checked for order and bounds but not for having the
    // same pairs as the English table.
    if (lo == st.index + st.loaded_count || lo->number != n || lo->subnumber != s)
        return fixed_text(st.language, kTextMissing, code);
    // The length was limited when the index was checked, and the index in memory does not change
    // afterwards, even if the file on disk does.
    text->resize(static_cast<std::size_t>(lo->length));
    if (std::fseek(st.message_file, lo->offset, SEEK_SET) != 0 ||
        std::fread(text->data(), 1, text->size(), st.message_file) != text->size())
        return fixed_text(st.language, kCorrupt, code);
    // Checked when the file was loaded; checked again in case it changed since.
    if (error_conversions(template_part(*text)) != error_conversions(template_part(error_english_text(n, s))))
        return fixed_text(st.language, kCorrupt, code);
    return {};
}

// A looked-up message: a problem prefix "(...) " (kept apart so that no
// insert lands in it) and the row text with its "|" part.
struct Message {
    std::string prefix;
    std::string text;
};

// Finds the text of n.s, loading the message file on the first need. Any trouble with the file
// falls back to the English text and is told in the prefix, so a broken translation never hides
// the message. `standard` asks for the English text, though a loading problem is still reported in
// front of it.
Message lookup(Interpreter& interp, int n, int s, bool standard) {
    Message m;
    // Numbers above 100 carry a system error number: 102 gives the system's text for error 2.
    // These texts come from the C library, whatever language is selected.
    if (n > 100) {
        m.text = std::strerror(n - 100);
        return m;
    }
    ErrorState* st = interp.errors.get();
    std::string problem;
    // Runs for as long as no file is loaded, so a failed attempt is repeated at the next lookup
    // and its problem is reported there as well.
    if (st && st->loaded_count == 0) problem = load_messages(*st);
    if (!problem.empty()) {
        m.prefix = "(" + problem + ") ";
    } else if (st && !standard && st->language != 0 && st->loaded_count != 0) {
        problem = read_file_text(*st, n, s, &m.text);
        if (problem.empty()) return m;
        m.prefix = "(" + problem + ") ";
    }
    // Replaces whatever read_file_text may have left in the text before it found a problem.
    m.text = std::string(error_english_text(n, s));
    if (m.text.empty()) m.prefix.clear();  // no such message: no text at all, in any language
    return m;
}

// The template of a message filled with its insert names (ERRORTEXT).
std::string with_insert_names(std::string_view text) {
    std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) return std::string(text);
    // For the row 33.2 the template takes two inserts and the names are <value> and #Limit_Digits,
    // which gives: Value of NUMERIC DIGITS "<value>" must not exceed #Limit_Digits.
    std::string_view tmpl = text.substr(0, bar);
    std::size_t count = error_conversions(tmpl).size();
    // Templates with no conversion or more than five come back as they stand, without their names.
    // In the built-in table the longest sequences have four conversions, as in 40.28.
    if (count < 1 || count > 5) return std::string(tmpl);
    std::vector<ErrorInsert> names;
    std::string_view rest = text.substr(bar + 1);
    while (true) {
        std::size_t comma = rest.find(',');
        // When there is no further comma, comma is npos and substr takes all that remains, so the
        // last name is stored before the loop ends. Blanks are kept, which the names ": " of rows
        // such as 40.980 rely on.
        names.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return error_substitute(tmpl, names);
}

int language_of(Interpreter& interp) {
    ErrorState* st = interp.errors.get();
    return st ? st->language : 0;
}

// The hook comes first and sends the report to stdout when it says so; otherwise the interpreter's
// own diagnostic stream is used if it has one, and stderr if not.
std::FILE* output_stream(Interpreter& interp) {
    const ErrorHooks& h = error_hooks();
    if (h.stdout_for_stderr && h.stdout_for_stderr(interp)) return stdout;
    return interp.diagnostic ? interp.diagnostic : stderr;
}

int reporting_line(Interpreter& interp) {
    const ErrorHooks& h = error_hooks();
    // The line of a parse in progress goes before that of the node being executed. The result 0
    // means that no line is known, and format_header then uses the header without one.
    int line = h.parse_line ? h.parse_line(interp) : 0;
    if (line <= 0 && interp.current_node) line = interp.current_node->line;
    return line > 0 ? line : 0;
}

// The length is explicit, so null bytes inside an insert are written like any others.
void write_line(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

// The end of an error that nothing took: to the program's exit point, or out
// of the process when there is none yet.
[[noreturn]] void end_after_error(Interpreter& interp, int n) {
    ErrorState* st = interp.errors.get();
    ProgramInfo* program = interp.program;
    // has_exit_jump tells that someone is ready to catch ExitJump for this program. Without it, or
    // without an error state, the only way out is ProcessExit with the error number.
    if (st && program && program->has_exit_jump) {
        // The result string was made beforehand: no memory is needed here.
        if (st->exit_text) {
            std::string text;
            // The program's result is the negated number: error 40 ends it with "-40". The number
            // is widened before it is negated, so no int value overflows.
            append_decimal(text, -static_cast<std::int64_t>(n));
            CountedString& r = *st->exit_text;
            // Cut to the room in the string, so a shorter buffer than expected loses digits rather
            // than being written past its end.
            r.len = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(r.max)));
            std::memcpy(r.value, text.data(), static_cast<std::size_t>(r.len));
            r.value[r.len] = '\0';
            // The move empties the state's pointer, so ownership passes to the program and
            // report_error must make a new string for the next error.
            program->result = std::move(st->exit_text);
        }
        interp.exiting = false;
        // Comes directly before the throw, here as at the other throws of this code; keep the pair
        // together when adding another way out.
        stack_before_unwind();
        throw ExitJump{program};
    }
    if (error_hooks().before_process_exit) error_hooks().before_process_exit(interp);
    stack_before_unwind();
    throw ProcessExit{n};
}

// Counts a raise_error that is formatting a message; unwinding (an error
// raised and trapped while formatting) counts it off as well.
struct Nesting {
    // The count rises with each report that starts while another one is being formatted.
    // report_error compares it with 10 for error 5 to break the circle of running out of memory
    // while reporting that memory ran out.
    explicit Nesting(ErrorState& st) : st_(st) { ++st_.nesting; }
    ~Nesting() { --st_.nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ErrorState& st_;
};

// raise_error and raise_error_returning. Returns true when a trap took the
// condition and execution continues.
// The general text and the detail line of n.s (step by step as the raiser
// needs them: the condition's description and the second message line).
void format_texts(Interpreter& interp, int n, int s, std::span<const ErrorInsert> ins,
                  std::string* general, std::string* detail) {
    // The detail is left empty for a system error number or subnumber 0, and report_error then
    // writes the header alone. For 40.3 with the inserts LEFT and 2 it reads: Error 40.3: Not
    // enough arguments in invocation of "LEFT"; minimum expected is 2.
    if (n <= 100 && s != 0) {
        // Must come before language_of: the lookup may load the message file and so settle the
        // language in which the detail line is written.
        Message m = lookup(interp, n, s, false);
        // The prefix is joined after the substitution, so a percent sign in it can't use up an
        // insert. The finished body then goes into the detail line as an insert and is not scanned
        // a second time.
        std::string body = m.prefix + error_substitute(template_part(m.text), ins);
        *detail = error_substitute(kFixedTexts[kDetailLine][language_of(interp)], {n, s, body});
    }
    // This lookup is made for every error, so the general text exists even when the pair n.s has
    // no row and its detail comes out without a message.
    Message g = lookup(interp, n, 0, false);
    *general = g.prefix;
    // A general message with conversions (52) takes the inserts when it is raised alone.
    if (s == 0 && !ins.empty()) *general += error_substitute(template_part(g.text), ins);
    else *general += template_part(g.text);
}

void set_mn(Interpreter& interp, int n, int s) {
    if (!error_hooks().set_mn) return;
    std::string mn;
    // The value is the number alone or the pair joined by a period, "40" or "40.3". The cast means
    // that a negative number would appear as a large positive one.
    append_decimal(mn, static_cast<std::uint32_t>(n));
    if (s != 0) {
        mn.push_back('.');
        append_decimal(mn, static_cast<std::uint32_t>(s));
    }
    error_hooks().set_mn(interp, mn);
}

// The first message line; with a line number the traceback comes first.
std::string format_header(Interpreter& interp, int n, int line, std::string_view general, std::FILE* out) {
    std::string_view program = "<name>";
    // The name is a view into the program's own string and is used up before this function
    // returns.
    if (interp.program && interp.program->input_file) program = interp.program->input_file.view();
    int lang = language_of(interp);
    if (line <= 0) return error_substitute(kFixedTexts[kHeaderNoLine][lang], {n, program, general});
    // The traceback is written to the stream at once, while the header is only returned. It
    // therefore appears above the header as long as the caller writes the header afterwards, and
    // it appears even if the output hook then takes the message.
    if (error_hooks().traceback) error_hooks().traceback(interp, out);
    return error_substitute(kFixedTexts[kHeaderWithLine][lang], {n, program, line, general});
}

// Emergency: no state yet, or memory exhausted while reporting. Needs no memory.
[[noreturn]] void report_emergency(Interpreter& interp, int n, std::FILE* out) {
    if (n > 100) {
        std::fputs(std::strerror(n - 100), out);
    } else {
        // Goes straight to the built-in table, whose rows are constants, instead of through
        // lookup, which builds strings and may open a file. The template is written unfilled,
        // because filling it would need memory.
        std::string_view t = template_part(error_english_text(n, 0));
        std::fwrite(t.data(), 1, t.size(), out);
    }
    std::fputc('\n', out);
    std::fflush(out);
    // Still offers the program its exit point; the process ends here only when there is none.
    end_after_error(interp, n);
}

// raise_error and raise_error_returning. Returns true when a trap took the
// condition and execution continues.
bool report_error(Interpreter& interp, int n, int s, std::span<const ErrorInsert> inserts, bool may_return) {
    // The common path of all raises: format the texts, offer the condition to a trap, write the
    // message, and leave by an exception. It returns to its caller only when a trap took the
    // condition and may_return is true.
    std::FILE* out = output_stream(interp);
    ErrorState* st = interp.errors.get();
    // The state test must come first, since the nesting is read through the same pointer. The
    // limit applies to error 5 alone: other errors raised while formatting are reported in the
    // normal way at whatever depth.
    if (st == nullptr || (n == 5 && st->nesting > 10)) report_emergency(interp, n, out);

    // Taken before any text is formatted or any trap is offered the condition, so the line belongs
    // to the point where the error was raised.
    int line = reporting_line(interp);
    bool halt = n == 4;
    std::string general, detail;
    {
        Nesting nesting(*st);
        // Exhaustion here recurses with a deeper nesting and so ends on the emergency path.
        if (!st->exit_text) st->exit_text.reset(pool_get_string(interp, kExitTextSize));
        format_texts(interp, n, s, inserts, &general, &detail);
        // The halt condition, number 4, leaves the value that set_mn keeps unchanged.
        if (!halt) set_mn(interp, n, s);
    }

    // From here the nesting count is back to what it was, so an error raised inside a trap is not
    // counted as one raised while formatting.
    const ErrorHooks& hooks = error_hooks();
    if (hooks.offer_condition) {
        ErrorReport report{halt, n, s, line, general, detail, may_return};
        // Both parts are needed. A trap that takes the condition of a raise that may not return
        // does not stop the report: control goes on to the message and the end below.
        if (hooks.offer_condition(interp, report) && may_return) return true;
    }

    std::string header;
    {
        // Counted again for the header, because the substitution allocates memory and the
        // traceback hook runs inside it.
        Nesting nesting(*st);
        header = format_header(interp, n, line, general, out);
    }
    // A hook that returns true has dealt with the message itself, and nothing more is written
    // here. Without a hook, or when it declines, the lines go to the stream chosen at the start.
    if (!(hooks.output && hooks.output(interp, header, detail))) {
        write_line(out, header);
        if (!detail.empty()) write_line(out, detail);
        // Flushed before the unwinding starts, so the message is out before anything that runs on
        // the way to the exit.
        std::fflush(out);
    }
    end_after_error(interp, n);
}

}  // namespace

// ---- Public operations ----

std::string_view error_english_text(int n, int s) {
    const MessageRow* row = find_row(n, s);
    // A missing row gives an empty view, which lookup takes as "no such message" and
    // templates_are_sound as a text without conversions.
    return row ? std::string_view(row->text) : std::string_view();
}

int error_english_count() { return kMessageCount; }

void error_english_row(int i, int* n, int* s, std::string_view* text) {
    // An index out of range is brought to the nearest row, so -1 gives the first and 267 the last;
    // callers should go by error_english_count to know where to stop.
    const MessageRow& r = kMessageTable[std::clamp(i, 0, kMessageCount - 1)];
    *n = r.number;
    *s = r.subnumber;
    *text = r.text;
}

// Matches the whole code and its case exactly: "de" gives 1, while "DE" and "de_AT" give -1.
int error_language_index(std::string_view code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kLanguageCodes[i]) return i;
    return -1;
}

// One pass from left to right. What an insert adds goes to the output and is never read as
// template, so an insert that contains "%s" appears as just that. Surplus inserts are ignored.
std::string error_substitute(std::string_view tmpl, std::span<const ErrorInsert> inserts) {
    std::string out;
    out.reserve(tmpl.size() + 32);
    // Counts conversions that take an insert; "%%" and unknown sequences leave it alone. It also
    // advances past the end of the list, where a conversion without an insert simply leaves
    // nothing in the text.
    std::size_t next = 0;
    for (std::size_t i = 0; i < tmpl.size();) {
        if (tmpl[i] != '%') {
            std::size_t pct = tmpl.find('%', i);
            if (pct == std::string_view::npos) pct = tmpl.size();
            out.append(tmpl.substr(i, pct - i));
            // Plain text is copied in one piece up to the next percent sign, so the turn after
            // this one either handles a conversion or ends the loop.
            i = pct;
            continue;
        }
        std::size_t len;
        char letter = conversion_at(tmpl, i, &len);
        if (letter == '%') out.push_back('%');
        else if (letter == 0) out.append(tmpl.substr(i, len));
        else if (next < inserts.size()) append_insert(out, inserts[next++], letter);
        else ++next;
        i += len;
    }
    return out;
}

// The signature by which a translation is compared with its English row. "%%" is left out, and an
// unknown sequence counts as "?", so a stray percent sign in a translation makes it differ from a
// row without one. The template of 26.11 gives "ssd".
std::string error_conversions(std::string_view tmpl) {
    std::string seq;
    for (std::size_t i = 0; i < tmpl.size();) {
        if (tmpl[i] != '%') { ++i; continue; }
        std::size_t len;
        char letter = conversion_at(tmpl, i, &len);
        if (letter != '%') seq.push_back(letter ? letter : '?');
        i += len;
    }
    return seq;
}

std::string error_message_string(Interpreter& interp, int n, int s, bool standard, bool substitute) {
    Message m = lookup(interp, n, s, standard);
    // The prefix is added outside the substitution, so the insert names fill only the message.
    // Without `substitute` the conversions stay in the text as they are written.
    return m.prefix + (substitute ? with_insert_names(m.text) : std::string(template_part(m.text)));
}

StrPtr message_text(Interpreter& interp, int n, int s, bool standard, bool substitute) {
    return str_make(interp, error_message_string(interp, n, s, standard, substitute));
}

void raise_error(Interpreter& interp, int n, int s, ErrorInserts inserts) {
    // The span points into the caller's list and copies nothing, which is enough because the list
    // lives until the call ends.
    raise_error_with(interp, n, s, std::span<const ErrorInsert>(inserts.begin(), inserts.size()));
}

void raise_error_returning(Interpreter& interp, int n, int s, ErrorInserts inserts) {
    // The result of report_error is not needed: if control comes back at all, a trap has taken the
    // condition and the caller goes on after its call.
    report_error(interp, n, s, std::span<const ErrorInsert>(inserts.begin(), inserts.size()), true);
}

void raise_error_with(Interpreter& interp, int n, int s, std::span<const ErrorInsert> inserts) {
    report_error(interp, n, s, inserts, false);
    stack_before_unwind();
    throw ProcessExit{n};  // not reached: report_error returns only when it may
}

void raise_error_returning_with(Interpreter& interp, int n, int s, std::span<const ErrorInsert> inserts) {
    report_error(interp, n, s, inserts, true);
}

void raise_internal_error(Interpreter& interp, const char* module, int line, std::string_view description) {
    // The three inserts follow the order of the row 49.1: module, line, description.
    raise_error(interp, 49, 1, {module, line, description});
}

void error_report_internal(const char* module, unsigned line) {
    // Needs no interpreter, no error state and no message lookup, so it can be used where those
    // can't be relied on. printf is acceptable here because the format is a constant and not a
    // template.
    std::fprintf(stderr, "Tolmar internal error detected in %s, line %u.\n", module, line);
    std::fputs("Please report this failure, with the program that caused it, to the Tolmar maintainers.\n",
               stderr);
    std::fflush(stderr);
}

void error_init(Interpreter& interp) {
    // A second call changes nothing, so a loaded language and the prepared result string are kept.
    if (interp.errors) return;
    interp.errors.reset(new ErrorState());
    // Requested after the state is in place, so that an error raised by the request finds a state
    // to report with; the users of exit_text allow for its being empty.
    interp.errors->exit_text.reset(pool_get_string(interp, kExitTextSize));
}

int error_nesting(Interpreter& interp) {
    return interp.errors ? interp.errors->nesting : 0;
}

void error_reset_language(Interpreter& interp) {
    if (interp.errors) {
        // With the count back at 0, the next lookup reads TOLMAR_LANG and TOLMAR_LANG_DIR again,
        // so a change of either takes effect from then on.
        close_message_file(*interp.errors);
        interp.errors->language = 0;
    }
}

ErrorHooks& error_hooks() {
    // One set for the whole process, shared by all interpreters and created at the first call.
    // Callers install their functions through the reference; the code above tests each hook before
    // it calls it, so any of them may stay unset.
    static ErrorHooks hooks;
    return hooks;
}
