t = 'a' || '09'x
say (t = 'a') (' a' = 'a')
options 'STRICT_WHITE_SPACE_COMPARISONS'
say (t = 'a') (' a' = 'a')
