/* HALT interrupts a long conversion to or from decimal (see halt_conversion.sh) */
'bash halt_conversion.sh $PPID'
