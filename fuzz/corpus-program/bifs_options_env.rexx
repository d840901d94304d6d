/* TOLMAR_OPTIONS=STRICT_ANSI: extension functions raise error 90.1 */
say length('abc')
say lower('ABC')
