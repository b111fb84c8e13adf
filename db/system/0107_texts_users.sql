-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.loginkapcsolo', 'A bejelentkezés beállítása nem menthető:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.loginvar', 'Túl sok sikertelen próbálkozás: várjon még %d másodpercet!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.ujpwures', 'Adja meg az új jelszót!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.user1250', 'A(z) „%s” karakter nem tárolható az adatbázisban, kérem, cserélje le!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.userhossz', 'A szöveg legfeljebb %d karakter lehet!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.userletezik', 'Már van %s nevű felhasználó!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.usernevures', 'Adja meg a felhasználó nevét!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.usernincs', 'A felhasználót közben törölték, a módosítás nem menthető.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('m.userpwures', 'Új felhasználónak jelszót is meg kell adni!');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.loginkapcsolo', 'The login setting could not be saved:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.loginvar', 'Too many failed attempts: wait %d more seconds!');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.ujpwures', 'Enter the new password!');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.user1250', 'The character “%s” cannot be stored in the database; please replace it!');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.userhossz', 'The text may be at most %d characters long!');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.userletezik', 'There is already a user named %s!');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.usernevures', 'Enter the user''s name!');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.usernincs', 'The user was deleted meanwhile; the change cannot be saved.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('m.userpwures', 'A new user needs a password!');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.loginkapcsolo', 'Setarea autentificării nu a putut fi salvată:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.loginvar', 'Prea multe încercări nereuşite: aşteptaţi încă %d secunde!');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.ujpwures', 'Introduceţi parola nouă!');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.user1250', 'Caracterul „%s” nu poate fi stocat în baza de date, vă rugăm să îl înlocuiţi!');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.userhossz', 'Textul poate avea cel mult %d caractere!');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.userletezik', 'Există deja un utilizator cu numele %s!');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.usernevures', 'Introduceţi numele utilizatorului!');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.usernincs', 'Utilizatorul a fost şters între timp; modificarea nu poate fi salvată.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('m.userpwures', 'Un utilizator nou are nevoie de o parolă!');
