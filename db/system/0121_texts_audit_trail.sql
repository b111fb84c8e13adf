-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.chkkezimod', 'kézi súly / módosított');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmerlegview.btnnaplo', 'Napló');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmerlegview.btnnaplo.hint', 'Módosítások nyomtatása');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmerlegview.lnaplo', 'Módosítások');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.brutto', 'bruttó mérés');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.cim', '%s mérlegjegy módosításai');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.csere', 'bruttó/tára csere');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.csoportos', 'csoportos levonás');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.felhasznalo', 'Felhasználó');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.ido', 'Időpont');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.import', 'adatimport');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.kezi', 'kézi súly');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.klon', 'klón');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.lezaras', 'lezárás');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.modositas', 'javítás');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.munkahely', 'Munkahely');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.muvelet', 'Művelet');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.oszlop', 'Adat');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.regi', 'Régi érték');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.szallito', 'szállítólevél szám');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.sztorno', 'sztornó');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.tara', 'tára mérés');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.torles', 'törlés');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.uj', 'Új érték');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.ujraszamolas', 'szárítás újraszámolása');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('naplo.visszaallitas', 'visszaállítás');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.chkkezimod', 'weight by hand / changed');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmerlegview.btnnaplo', 'Trail');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmerlegview.btnnaplo.hint', 'Print the changes');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmerlegview.lnaplo', 'Changes');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.brutto', 'gross weighed');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.cim', 'Changes of ticket %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.csere', 'gross/tare swap');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.csoportos', 'group deduction');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.felhasznalo', 'User');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.ido', 'Time');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.import', 'data import');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.kezi', 'weight by hand');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.klon', 'clone');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.lezaras', 'closing');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.modositas', 'edit');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.munkahely', 'Workstation');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.muvelet', 'Operation');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.oszlop', 'Field');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.regi', 'Old value');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.szallito', 'delivery-note number');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.sztorno', 'voided');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.tara', 'tare weighed');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.torles', 'deleted');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.uj', 'New value');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.ujraszamolas', 'drying recalculated');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('naplo.visszaallitas', 'restored');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.chkkezimod', 'greutate manuală / modificat');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmerlegview.btnnaplo', 'Jurnal');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmerlegview.btnnaplo.hint', 'Tipărirea modificărilor');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmerlegview.lnaplo', 'Modificări');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.brutto', 'cântărire brută');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.cim', 'Modificările tichetului %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.csere', 'schimb brut/tară');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.csoportos', 'deducere în grup');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.felhasznalo', 'Utilizator');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.ido', 'Ora');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.import', 'import de date');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.kezi', 'greutate manuală');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.klon', 'clonă');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.lezaras', 'închidere');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.modositas', 'modificare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.munkahely', 'Staţie');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.muvelet', 'Operaţie');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.oszlop', 'Câmp');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.regi', 'Valoare veche');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.szallito', 'număr aviz');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.sztorno', 'anulat');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.tara', 'cântărire tară');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.torles', 'şters');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.uj', 'Valoare nouă');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.ujraszamolas', 'uscare recalculată');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('naplo.visszaallitas', 'restaurat');
