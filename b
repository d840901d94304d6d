abcabc
abcabc
abcabc
abcabc
