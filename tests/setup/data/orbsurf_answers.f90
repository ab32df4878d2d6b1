! Reads a .plot3d.txt file in the order of the 3-D iso-surface programs'
! questions (one panel) with the same reads, and prints every answer it
! took, one line per question.
program orbsurf_answers
  implicit none
  character(len=256) :: pfile
  character(len=50) :: fname
  character(len=80) :: title
  character(len=32) :: ans
  integer :: ncoef, ident, kk0, nsmoo, nplotx, nploty, l1, l2, n1, n2, m2, nvary, nsph, i
  integer :: lw, icol, ishade, itrans, irot, ielev, nline, ntext
  real :: radmax, aspect, rmin, rmax, level, ang(3), sph(7), csize, tx, ty, ts
  real :: bg(3), obj(3), light(3), fade, app(4)
  read (5, '(a)') pfile
  open (10, file=trim(pfile), status='old')
  read (10, '(a50)') fname
  write (*, '(3a)') 'shcoeffs|', trim(fname), '|'
  read (10, *) ncoef
  write (*, *) 'ncoeffs', ncoef
  read (10, *) ident
  write (*, *) 'ident', ident
  read (10, *) kk0
  write (*, *) 'setone', kk0
  read (10, *) nsmoo
  write (*, *) 'nsmoo', nsmoo
  read (10, *) radmax
  write (*, *) 'radmax', radmax
  read (10, *) nplotx, nploty
  write (*, *) 'nplotxy', nplotx, nploty
  read (10, *) aspect
  write (*, *) 'aspect', aspect
  read (10, *) rmin, rmax
  write (*, *) 'rmin_rmax', rmin, rmax
  read (10, *) level
  write (*, *) 'surfra', level
  read (10, *) l1, l2
  write (*, *) 'use_l1_l2', l1, l2
  read (10, *) n1, n2
  write (*, *) 'use_n1_n2', n1, n2
  read (10, *) m2
  write (*, *) 'use_m', m2
  read (10, *) nvary
  write (*, *) 'nvary', nvary
  if (nvary >= 1 .and. nvary <= 3) then
    read (10, *) ang
    write (*, *) 'ph_th_ch', ang
  end if
  read (10, *) nsph
  write (*, *) 'nsphere', nsph
  do i = 1, nsph
    read (10, *) sph
    write (*, *) 'sphere', sph
  end do
  read (10, *) csize, lw, icol
  write (*, *) 'axespar', csize, lw, icol
  read (10, '(a80)') title
  write (*, '(3a)') 'plottitle|', trim(title), '|'
  read (10, *) tx, ty, ts
  write (*, *) 'titlecoord', tx, ty, ts
  ! The scene questions; this read passes over the empty line before it.
  read (10, *) bg
  write (*, *) 'rgbbak', bg
  read (10, *) ishade
  write (*, *) 'ishade', ishade
  read (10, *) obj
  write (*, *) 'rgbobj', obj
  read (10, *) light
  write (*, *) 'lightcoord', light
  read (10, *) fade
  write (*, *) 'fadefc', fade
  read (10, *) itrans
  write (*, *) 'itrans', itrans
  read (10, *) app
  write (*, *) 'appearance', app
  ! The view question takes the next line as its answer.
  read (10, '(a32)') ans
  read (ans, *) irot, ielev
  write (*, *) 'rotelev', irot, ielev
  read (10, *) nline
  write (*, *) 'extraline', nline
  read (10, *) ntext
  write (*, *) 'extratext', ntext
  read (10, '(a)') ans
  write (*, '(3a)') 'unread|', trim(ans), '|'
end program orbsurf_answers
