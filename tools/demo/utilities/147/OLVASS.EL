OLVASS EL!
==========

Az ACLOCK 1.0 ébresztôóra a lemezújság 2. számának melléklete.
A leírás az ACLOCK.DOC-ban van. A lefordított program nincs a
csomagban: a forrást a MAKE.BAT fordítja le Turbo Pascal 7-tel
(a TPC.EXE legyen a PATH-ban).

Gyors kezdés:
    MAKE
    ACLOCK
    SETALARM 07:00

                                                      RETEK
