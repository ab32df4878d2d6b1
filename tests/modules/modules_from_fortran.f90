! The ylmfit_routines, colio and pairbit objects linked into a Fortran
! program through ISO_C_BINDING, pairbit's current pair reached as a COMMON
! block.  The program supplies indexlastdot, the routine colio leaves to its
! linker.
module object_modules
  use iso_c_binding
  implicit none
  integer(c_int) :: nl_bit, nl_word, nl_nwords, nl_ref
  common /neighbour_list_i4/ nl_bit, nl_word, nl_nwords, nl_ref
  bind(C, name='neighbour_list_i4') :: /neighbour_list_i4/
  interface
    subroutine fctrln(n) bind(C, name='fctrln')
      import :: c_int
      integer(c_int) :: n
    end subroutine
    real(c_float) function dlm(l, m, n, x) bind(C, name='dlm')
      import :: c_int, c_float
      integer(c_int) :: l, m, n
      real(c_float) :: x
    end function
    real(c_float) function cgcoef(j1, j2, j, m1, m2) bind(C, name='cgcoef')
      import :: c_int, c_float
      integer(c_int) :: j1, j2, j, m1, m2
    end function
    subroutine w_int(npoints, base, ncols, x, y, err, xtitle, titles, ld, base_len, xtitle_len, titles_len) &
        bind(C, name='w_int')
      import :: c_int, c_float, c_char, c_size_t
      integer(c_int) :: npoints, ncols, ld
      character(kind=c_char) :: base(*), xtitle(*), titles(*)
      real(c_float) :: x(*), y(*), err(*)
      integer(c_size_t), value :: base_len, xtitle_len, titles_len
    end subroutine
    subroutine r_int(npoints, base, ncols, x, y, err, ld, status, base_len) bind(C, name='r_int')
      import :: c_int, c_float, c_char, c_size_t
      integer(c_int) :: npoints, ncols, ld, status
      character(kind=c_char) :: base(*)
      real(c_float) :: x(*), y(*), err(*)
      integer(c_size_t), value :: base_len
    end subroutine
    integer(c_int) function init_pairbit_list(n) bind(C, name='init_pairbit_list')
      import :: c_int
      integer(c_int) :: n
    end function
    subroutine set_pairbit_list(i, j, n) bind(C, name='set_pairbit_list')
      import :: c_int
      integer(c_int) :: i, j, n
    end subroutine
    subroutine get_bit_ref(i, j, n) bind(C, name='get_bit_ref')
      import :: c_int
      integer(c_int) :: i, j, n
    end subroutine
    subroutine form_cummulative_sums() bind(C, name='form_cummulative_sums')
    end subroutine
    integer(c_int) function test_pairbit_list(ordinal) bind(C, name='test_pairbit_list')
      import :: c_int
      integer(c_int) :: ordinal
    end function
  end interface
end module object_modules

integer(c_int) function indexlastdot(name, name_len) bind(C, name='indexlastdot')
  use iso_c_binding
  implicit none
  character(kind=c_char) :: name(*)
  integer(c_size_t), value :: name_len
  integer :: i
  indexlastdot = 0
  do i = 1, int(min(name_len, 256_c_size_t))
    if (name(i) == '.') indexlastdot = i
  end do
end function indexlastdot

program modules_from_fortran
  use object_modules
  implicit none
  integer(c_int), parameter :: np = 3, nc = 2, ld = 5
  integer(c_int) :: n, i, j, got, status
  integer :: failures
  real(c_float) :: beta, x, xs(ld), ys(ld, nc), es(ld, nc), x2(ld), y2(ld, nc), e2(ld, nc)
  character(len=40) :: base
  character(len=29) :: titles(nc)

  failures = 0
  n = 250
  call fctrln(n)
  if (abs(cgcoef(1, 1, 0, 0, 0) + 1.0 / sqrt(3.0)) > 1.0e-6) call fail('cgcoef(1,1,0,0,0)')
  beta = 0.7
  x = cos(beta)
  if (abs(dlm(1, 1, 0, x) + sin(beta) / sqrt(2.0)) > 1.0e-6) call fail('dlm(1,1,0,x)')

  do j = 1, nc
    write (titles(j), '(a,i0)') '  column ', j
    do i = 1, np
      ys(i, j) = real(j) + 0.25 * real(i)
      es(i, j) = 0.125 * real(i)
    end do
  end do
  do i = 1, np
    xs(i) = 0.5 * real(i)
  end do
  ! Nothing left from an earlier run may stand in for the file.
  open (10, file='fort.PARTIALS.g01', iostat=status)
  close (10, status='delete')
  base = 'fort.PARTIALS.g'
  call w_int(np, base, nc, xs, ys, es, 'r', titles, ld, len(base, c_size_t), 1_c_size_t, len(titles, c_size_t))
  if (base /= 'fort.PARTIALS.g01') call fail('base after w_int: ' // base)
  call r_int(got, base, nc, x2, y2, e2, ld, status, len(base, c_size_t))
  if (status /= 0 .or. got /= np) call fail('r_int status or count')
  if (any(x2(1:np) /= xs(1:np)) .or. any(y2(1:np, :) /= ys(1:np, :)) .or. any(e2(1:np, :) /= es(1:np, :))) &
    call fail('r_int gives back other numbers')

  ! Three atoms: (2,3) is pair reference 2; set after it, (1,2) still has
  ! ordinal 1 and (2,3) ordinal 2.
  if (init_pairbit_list(3) /= 1 .or. nl_nwords /= 1) call fail('init_pairbit_list(3)')
  call set_pairbit_list(2, 3, 3)
  call set_pairbit_list(1, 2, 3)
  call form_cummulative_sums()
  call get_bit_ref(3, 2, 3)
  if (nl_ref /= 2 .or. nl_word /= 0 .or. nl_bit /= 2) call fail('current pair in /neighbour_list_i4/')
  if (test_pairbit_list(got) /= 1 .or. got /= 2) call fail('ordinal of (2,3)')

  print '(i0,a)', failures, ' failed checks'
  if (failures > 0) error stop 1

contains

  subroutine fail(what)
    character(len=*), intent(in) :: what
    failures = failures + 1
    print '(2a)', 'failed: ', what
  end subroutine fail

end program modules_from_fortran
